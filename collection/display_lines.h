// The DisplayLineTable: one row per display line of the recipe laid out
// last.  Only where each row's text lies in the collection file is kept;
// rendering reads it again.  The table belongs to the collection: a scan
// creates it fresh, releasing the collection frees it, and it grows (never
// shrinks) through the checked allocator as a layout appends rows.
#pragma once

#include <cstdint>

#include "collection/allocator.h"

struct DisplayLine {
  int32_t fileOffset;
  uint32_t lineCount;  // source lines read for the row; 0: a blank row
  int8_t indent;
  uint8_t splitColumn;  // 255: last source line used whole
  uint8_t fontFlags;    // 2 bold, 4 italic at the start of the row
};

inline constexpr uint8_t WholeLine = 255;

struct DisplayLineTableState {
  DisplayLine* rows = nullptr;
  int32_t displayLineCount = 0;
  int32_t capacity = 0;  // rows allocated (the table never shrinks)
};

// A fresh table with room for one row (allocation site 6).
void createDisplayLineTable(DisplayLineTableState& table);
void releaseDisplayLineTable(DisplayLineTableState& table);
// Room for `rows` rows: the table grows to exactly that many, charged to
// the allocation site given; more than the table can count is fatal there.
void reserveDisplayLines(DisplayLineTableState& table, int64_t rows,
                         int16_t site);
// Appends one row (allocation site 5 when the table grows).
inline void appendDisplayLine(DisplayLineTableState& table,
                              const DisplayLine& row) {
  if (table.displayLineCount >= table.capacity)
    reserveDisplayLines(table, int64_t(table.displayLineCount) + 1,
                        AllocationSite::DisplayRow);
  table.rows[table.displayLineCount++] = row;
}
