// Checked allocation.  Each block carries a small header with its size, so
// that freeing and growing know what to take off the budget; the caller gets
// the bytes after the header.  Blocks are charged at their requested size.
#include "collection/allocator.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/environment.h"
#include "console/process.h"

AllocationBudgetState AllocationBudget;

namespace {

struct alignas(std::max_align_t) BlockHeader {
  size_t size;
};

BlockHeader* headerOf(void* block) {
  return static_cast<BlockHeader*>(block) - 1;
}

// Whether growing the charge by `more` bytes stays within the limit.
bool fits(size_t more) {
  const AllocationBudgetState& b = AllocationBudget;
  return b.used <= b.limit && more <= b.limit - b.used;
}

void charge(size_t size) { AllocationBudget.used += size; }

void discharge(size_t size) {
  AllocationBudget.used -=
      size < AllocationBudget.used ? size : AllocationBudget.used;
}

constexpr size_t MaxBlock = SIZE_MAX - sizeof(BlockHeader);

}  // namespace

void* checkedAlloc(size_t size, int16_t site) {
  if (size > MaxBlock || !fits(size)) fatalAllocationError(site);
  auto* header =
      static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
  if (!header) fatalAllocationError(site);
  header->size = size;
  charge(size);
  return header + 1;
}

void* checkedRealloc(void* block, size_t size, int16_t site) {
  if (!block) return checkedAlloc(size, site);
  BlockHeader* header = headerOf(block);
  size_t old = header->size;
  if (size > MaxBlock || (size > old && !fits(size - old)))
    fatalAllocationError(site);
  auto* grown = static_cast<BlockHeader*>(
      std::realloc(header, sizeof(BlockHeader) + size));
  // On failure the old block is still valid and still charged.
  if (!grown) fatalAllocationError(site);
  grown->size = size;
  discharge(old);
  charge(size);
  return grown + 1;
}

void checkedFree(void* block) {
  if (!block) return;
  BlockHeader* header = headerOf(block);
  discharge(header->size);
  std::free(header);
}

size_t freeMemory() {
  const AllocationBudgetState& b = AllocationBudget;
  return b.used < b.limit ? b.limit - b.used : 0;
}

void fatalAllocationError(int16_t site) {
  AllocationBudget.failedSite = site;
  if (AllocationBudget.fatalHandler) {
    AllocationBudget.fatalHandler(site);
  } else {
    char message[48];
    fatalAllocationMessage(site, message, sizeof message);
    std::fprintf(stderr, "cuisinor: %s\n", message);
  }
  endProcess(1);
}

void fatalAllocationMessage(int16_t site, char* out, size_t size) {
  std::snprintf(out, size, "FATAL MEMORY ALLOCATION ERROR (%d)", site);
}

void resetAllocationBudget(size_t limit) {
  auto handler = AllocationBudget.fatalHandler;
  AllocationBudget = AllocationBudgetState();
  AllocationBudget.limit = limit;
  AllocationBudget.fatalHandler = handler;
}

void applyTestBudget(const Environment& environment) {
  if (!environment.testBudget || environment.testBudget->empty()) return;
  const char* text = environment.testBudget->c_str();
  char* end = nullptr;
  unsigned long long limit = std::strtoull(text, &end, 10);
  if (end && *end == 0) resetAllocationBudget(size_t(limit));
}
