/*
 * Manages the memory of the row table; each path that replaces or frees rows also sets capacity to
 * match, since appendDisplayLine goes by capacity to decide when to grow.
 */
#include "collection/display_lines.h"

#include <climits>
#include <cstddef>

#include "collection/allocator.h"

void createDisplayLineTable(DisplayLineTableState& table) {
  releaseDisplayLineTable(table);
  table.rows = static_cast<DisplayLine*>(
      checkedAlloc(sizeof(DisplayLine), AllocationSite::FreshDisplayTable));
  table.capacity = 1;
}

void releaseDisplayLineTable(DisplayLineTableState& table) {
  if (table.rows != nullptr) checkedFree(table.rows);
  table = DisplayLineTableState{};
}

void reserveDisplayLines(DisplayLineTableState& table, int64_t rows,
                         int16_t site) {
  if (rows <= table.capacity) return;
  // capacity is an int32_t, so a larger count would not survive the cast below.
  if (rows > INT32_MAX) fatalAllocationError(site);
  void* block =
      checkedRealloc(table.rows, size_t(rows) * sizeof(DisplayLine), site);
  table.rows = static_cast<DisplayLine*>(block);
  table.capacity = int32_t(rows);
}
