// The live fields of the status row: formats, columns, attribute and the
// rule that a tag already shown is not written again.
#include "screen/status_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "collection/allocator.h"
#include "collection/recipe_index.h"
#include "console/video.h"
#include "screen/screen_attributes.h"
#include "tests/support/harness.h"

namespace {

using SB = ScriptedBackend;

// Each test paints row 24 with a known background, makes one status call and then checks the row
// from both sides: the expected cells hold the new text and attribute, and the cells around them
// still hold the dots.
class StatusLineTest : public ScreenTest {
 protected:
  // Fills row 24 with dots in attribute 0x01, so that every write shows.
  void scribble() {
    static const uint8_t attr = 0x01;
    scr_put_char(0, 24, '.', &attr, 0, 0, 80);
  }
  // Both bounds are inclusive. The row must have been scribbled first, and the cells within the
  // range are not looked at.
  void expectUntouchedOutside(int16_t first, int16_t last) {
    for (int16_t col = 0; col < 80; ++col) {
      if (col >= first && col <= last) continue;
      EXPECT_EQ(SB::charAt(col, 24), '.') << "column " << col;
      EXPECT_EQ(SB::attrAt(col, 24), 0x01) << "column " << col;
    }
  }
  // Compares with the attribute in force at the time of the check, so a test may change it before
  // writing.
  void expectStatusAttribute(int16_t first, int16_t last) {
    for (int16_t col = first; col <= last; ++col)
      EXPECT_EQ(SB::attrAt(col, 24), ScreenAttributes.statusAttribute)
          << "column " << col;
  }
};

// One tag with the column of its first cell and the exact cells it must produce.
struct TagCase {
  ActivityTag tag;
  int16_t column;
  std::string text;
};

TEST_F(StatusLineTest, EachTagWritesItsTextAtItsColumn) {
  const TagCase cases[] = {
      {ActivityTag::None, 61, std::string(19, ' ')},
      {ActivityTag::Wait, 61, "    \xB3 --- WAIT --- "},
      {ActivityTag::Indexing, 66, " - INDEXING - "},
      {ActivityTag::Sorting, 66, " - SORTING  - "},
      {ActivityTag::Printing, 66, " - PRINTING - "},
  };
  for (const TagCase& c : cases) {
    // Starts each case from a reset row, so that no result depends on the tag before it in the
    // table.
    resetStatusLine();
    scribble();
    setActivityTag(c.tag);
    // 61 + 19 - 1 and 66 + 14 - 1 both give 79: the short tags start further right but end in the
    // same last column.
    int16_t last = int16_t(c.column + c.text.size() - 1);
    EXPECT_EQ(last, 79);
    EXPECT_EQ(SB::cells(c.column, 24, int16_t(c.text.size())), c.text);
    expectStatusAttribute(c.column, last);
    expectUntouchedOutside(c.column, last);
  }
}

TEST_F(StatusLineTest, ATagAlreadyShownIsNotWrittenAgain) {
  setActivityTag(ActivityTag::Wait);
  scribble();
  setActivityTag(ActivityTag::Wait);
  // Column 80 lies off the row, so this range excludes nothing and all 80 cells must still be
  // dots.
  expectUntouchedOutside(80, 80);

  // Wait after Indexing writes all nineteen cells again.
  setActivityTag(ActivityTag::Indexing);
  scribble();
  setActivityTag(ActivityTag::Wait);
  EXPECT_EQ(SB::cells(61, 24, 19), "    \xB3 --- WAIT --- ");
  expectUntouchedOutside(61, 79);
}

TEST_F(StatusLineTest, TheFirstRequestAlwaysWrites) {
  // None is the value a fresh row would hold, yet it is written.
  scribble();
  setActivityTag(ActivityTag::None);
  EXPECT_EQ(SB::cells(61, 24, 19), std::string(19, ' '));
}

TEST_F(StatusLineTest, CountersTakeDownTheTag) {
  testIndex().currentOrdinal = 3;
  testIndex().selectedCount = 7;
  // Zero-based, so recipe 39 is displayed as 40.
  testIndex().currentRecipe = 39;
  testIndex().recipeCount = 100;
  setActivityTag(ActivityTag::Wait);
  scribble();
  showCounters(testIndex());
  EXPECT_EQ(SB::cells(61, 24, 19), "   3\xB3   7\xB3  40\xB3 100");
  expectStatusAttribute(61, 79);
  expectUntouchedOutside(61, 79);
  // The counters cover the tag's cells. Were Wait still remembered as shown, the request below
  // would be skipped and the counters would stay.
  EXPECT_EQ(StatusLine.shownTag, uint8_t(ActivityTag::None));

  // The next tag request after the counters writes again.
  setActivityTag(ActivityTag::Wait);
  EXPECT_EQ(SB::cells(61, 24, 19), "    \xB3 --- WAIT --- ");
}

TEST_F(StatusLineTest, CountersAboveFourDigitsShowThousands) {
  // Thousands are cut, not rounded: 26300 gives 26k and 32767 gives 32k. The current recipe gets
  // its 1 added first, so 26999 becomes 27000 and shows 27k.
  struct Case {
    int16_t ordinal, selected, current, count;
    // Literals are split after \xB3 where a digit follows, because a hex escape would swallow that
    // digit.
    const char* text;
  } cases[] = {
      {1, 526, 0, 526, "   1\xB3 526\xB3   1\xB3 526"},
      {9999, 9999, 9998, 9999,
       "9999\xB3"
       "9999\xB3"
       "9999\xB3"
       "9999"},
      {10000, 26300, 26999, 32767, " 10k\xB3 26k\xB3 27k\xB3 32k"},
      {1, 0, 32766, 32767, "   1\xB3   0\xB3 32k\xB3 32k"},
  };
  for (const Case& c : cases) {
    testIndex().currentOrdinal = c.ordinal;
    testIndex().selectedCount = c.selected;
    testIndex().currentRecipe = c.current;
    testIndex().recipeCount = c.count;
    scribble();
    showCounters(testIndex());
    EXPECT_EQ(SB::cells(61, 24, 19), c.text);
    expectUntouchedOutside(61, 79);
  }
}

// Six cells follow the separator. 1000000 / 1024 is cut to 976K; 200 MB would be 204800K, seven
// characters, so it moves on to M.
TEST_F(StatusLineTest, FreeMemoryNeverPassesSixDigits) {
  struct Case {
    size_t limit;
    const char* text;
  } cases[] = {
      {0, "\xB3     0"},
      {4096, "\xB3  4096"},
      {999999,
       "\xB3"
       "999999"},
      {1000000, "\xB3  976K"},
      {size_t{64} << 20,
       "\xB3"
       "65536K"},
      {size_t{200} << 20, "\xB3  200M"},
  };
  for (const Case& c : cases) {
    resetAllocationBudget(c.limit);
    scribble();
    showFreeMemory();
    EXPECT_EQ(SB::cells(15, 24, 7), c.text);
    expectStatusAttribute(15, 21);
    expectUntouchedOutside(15, 21);
  }
}

TEST_F(StatusLineTest, FreeMemoryIsWhatTheBudgetLeaves) {
  resetAllocationBudget(10000);
  void* block = checkedAlloc(1234, AllocationSite::StartMarks);
  showFreeMemory();
  // 10000 - 1234 = 8766: the block counts with exactly the size requested.
  EXPECT_EQ(SB::cells(15, 24, 7), "\xB3  8766");
  checkedFree(block);
}

TEST_F(StatusLineTest, ProgressCountTakesAFifthCellAboveFourDigits) {
  setActivityTag(ActivityTag::Wait);
  showProgressCount(10);
  EXPECT_EQ(SB::cells(61, 24, 19), "  10\xB3 --- WAIT --- ");
  showProgressCount(9999);
  EXPECT_EQ(SB::cells(61, 24, 19), "9999\xB3 --- WAIT --- ");
  showProgressCount(12345);
  // Four digits fit in columns 61 to 64; the fifth takes the separator's cell at 65, and the tag
  // text from 66 on stays.
  EXPECT_EQ(SB::cells(61, 24, 19), "12345 --- WAIT --- ");
  expectStatusAttribute(61, 65);
  EXPECT_EQ(SB::row(23), "");
}

TEST_F(StatusLineTest, MonochromeStatusAttribute) {
  ScreenAttributes.statusAttribute = 0x70;
  showProgressCount(5);
  // A single digit is right-aligned in columns 61 to 64, so the 5 stands at 64.
  EXPECT_EQ(SB::attrAt(64, 24), 0x70);
}

}  // namespace
