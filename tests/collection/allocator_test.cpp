// Checked allocation: the budget follows every block, and a block that would
// pass it, at any site, ends the program with the numbered message.
#include "collection/allocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/scripted.h"
#include "tests/support/harness.h"

namespace {

TEST(Allocator, BudgetFollowsAllocationGrowthAndRelease) {
  resetAllocationBudget(1000);
  auto* a = static_cast<char*>(checkedAlloc(100, AllocationSite::FirstTables));
  std::memcpy(a, "recipe", 7);
  EXPECT_EQ(freeMemory(), 900u);
  a = static_cast<char*>(checkedRealloc(a, 600, AllocationSite::StartMarks));
  EXPECT_EQ(std::string(a), "recipe");
  EXPECT_EQ(freeMemory(), 400u);
  a = static_cast<char*>(checkedRealloc(a, 3, AllocationSite::StartMarks));
  EXPECT_EQ(std::string(a, 3), "rec");
  EXPECT_EQ(freeMemory(), 997u);
  void* b = checkedRealloc(nullptr, 997,
                           AllocationSite::KeywordText);  // exactly the rest
  EXPECT_EQ(freeMemory(), 0u);
  checkedFree(a);
  checkedFree(b);
  checkedFree(nullptr);
  EXPECT_EQ(freeMemory(), 1000u);
  void* empty = checkedAlloc(0, AllocationSite::KeywordText);
  EXPECT_NE(empty, nullptr);
  checkedFree(empty);
  resetAllocationBudget();
  EXPECT_EQ(freeMemory(), size_t{64} << 20);
}

class FatalAllocation : public ScreenTest {};

// Each way of passing the limit ends with status 1 and names its site.
TEST_F(FatalAllocation, ReportsTheSiteAndEndsWithStatusOne) {
  struct Case {
    const char* name;
    int16_t site;
    void (*run)(int16_t site);
  } cases[] = {
      {"alloc over the limit", 9, [](int16_t s) { checkedAlloc(5000, s); }},
      {"realloc growth over the limit", 3,
       [](int16_t s) {
         void* p = checkedAlloc(3000, AllocationSite::FirstTables);
         try {
           checkedRealloc(p, 4097, s);
         } catch (...) {
           checkedFree(p);
           throw;
         }
       }},
      {"size that no heap holds", 7,
       [](int16_t s) { checkedAlloc(SIZE_MAX - 4, s); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetAllocationBudget(4096);
    std::string shown;
    bool boxWaited = false;
    script()
        .then([&] {
          boxWaited = true;
          for (int16_t r = 18; r <= 20; ++r)
            shown += ScriptedBackend::row(r) + "\n";
        })
        .key(Key::Enter);
    int status = runUntilEnd([&] { c.run(c.site); });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(AllocationBudget.failedSite, c.site);
    std::string message =
        "FATAL MEMORY ALLOCATION ERROR (" + std::to_string(c.site) + ")";
    // The press-key box waits for the key with the message up.
    EXPECT_TRUE(boxWaited);
    EXPECT_NE(shown.find(message), std::string::npos) << shown;
  }
}

}  // namespace
