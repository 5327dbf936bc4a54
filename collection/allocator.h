// Checked allocation: every block of the collection tables comes from these
// wrappers, which either return it or end the program with the numbered
// fatal message.  Blocks are charged to a budget (default 64 MiB) so that the
// free-memory figure means something and tests can reach the fatal path at a
// chosen site by lowering it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace AllocationSite {
inline constexpr int16_t ScreenMask = 1;
inline constexpr int16_t FirstTables = 2;
inline constexpr int16_t StartMarks = 3;
inline constexpr int16_t ExtraDisplayRow = 4;
inline constexpr int16_t DisplayRow = 5;
inline constexpr int16_t FreshDisplayTable = 6;
inline constexpr int16_t KeywordRecipes = 7;
inline constexpr int16_t KeywordRows = 8;
inline constexpr int16_t KeywordText = 9;
inline constexpr int16_t KeywordFirstRecipe = 10;
inline constexpr int16_t KeywordMarks = 11;
}  // namespace AllocationSite

// The budget stands for the heap of the machine the program emulates: one
// for the process.
struct AllocationBudgetState {
  size_t limit = size_t{64} << 20;
  size_t used = 0;
  int16_t failedSite = 0;  // the site of the last fatal allocation error
  // Shows a fatal allocation error and ends the process (installed by the
  // program with its screen); if it returns, the process ends with status
  // 1.  Without one the message goes to standard error.
  void (*fatalHandler)(int16_t site) = nullptr;
};
extern AllocationBudgetState AllocationBudget;

void* checkedAlloc(size_t size, int16_t site);
// A null block allocates; contents are kept up to the smaller size.
void* checkedRealloc(void* block, size_t size, int16_t site);
void checkedFree(void* block);
// What is left of the budget, in bytes.
size_t freeMemory();
// Reports "FATAL MEMORY ALLOCATION ERROR (site)" through the installed
// handler (the program shows it in the press-key box and restores the
// screen; without one it goes to standard error) and ends the process with
// status 1.
[[noreturn]] void fatalAllocationError(int16_t site);
// The message for a site, NUL-terminated in out (size bytes).
void fatalAllocationMessage(int16_t site, char* out, size_t size);
struct Environment;
// The test aid CSNR_TEST_BUDGET: when it is a number, the budget is
// replaced by it (in bytes), just before a collection is indexed.
void applyTestBudget(const Environment& environment);
// Budget back to its default, nothing charged, the handler kept (tests;
// call after releasing).
void resetAllocationBudget(size_t limit = size_t{64} << 20);
