// The keyword and recipe code pickers, reached from the list through the
// Select Options menu as a user reaches them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/viewer.h"
#include "collection/allocator.h"
#include "collection/recipe_index.h"
#include "console/mouse.h"
#include "lists/code_picker.h"
#include "lists/keyword_picker.h"
#include "lists/recipe_list.h"
#include "screen/screen_attributes.h"
#include "screen/settings.h"
#include "select/code_selection.h"
#include "select/keyword_selection.h"
#include "select/recipe_codes.h"
#include "tests/select/select_fixture.h"

namespace {

using S = ScriptedBackend;

// The character in column 0 of a marked row, in the pickers and in the recipe list alike.
const std::string Mark = "\x10";

// The word at index k is number k + 1, so index 3 holds kw04. The padding keeps alphabetical and
// numeric order the same up to kw99; kw100 would sort before kw11.
std::vector<std::string> numberedKeywords(int n) {
  std::vector<std::string> words;
  for (int i = 1; i <= n; ++i) {
    // "kw01" ... "kw99", "kw100" ...: at least two digits.
    std::string number = std::to_string(i);
    words.push_back("kw" + std::string(number.size() < 2 ? 1 : 0, '0') +
                    number);
  }
  return words;
}

// The helpers only queue keys, and checks passed to then() are queued between them. Nothing
// happens until runViewerKey opens the list and plays the script, so each script must also contain
// the keys that leave the picker and the list.
class PickerTest : public SelectTest {
 protected:
  // From the list to a picker with the keyboard: Ctrl+O, then up from the
  // exit item to the row of the method.
  void openMethod(int upPresses) {
    script().key(Key::CtrlO);
    for (int i = 0; i < upPresses; ++i) script().key(Key::Up);
    script().key(Key::Enter);
  }
  // Counted upward from the exit item: the keyword method is three rows above it, the code method
  // two.
  void openKeywords() { openMethod(3); }
  void openCodes() { openMethod(2); }
  // Cursor from the button row to a row (keyboard).
  void cursorTo(int row) {
    // Home goes to row 1, hence row - 1 presses of Down. Entries start at row 2, so on an
    // unscrolled page row 5 is the entry with index 3.
    script().key(Key::Home);
    for (int r = 1; r < row; ++r) script().key(Key::Down);
  }
};

TEST_F(PickerTest, KeywordMarksStayWithTheirKeywordsAcrossPages) {
  keyboardOnly();
  load(keywordCollection(30, numberedKeywords(30)));
  openKeywords();
  script().then([&] {
    EXPECT_EQ(S::cells(60, 0, 9), "Keywords:");
    EXPECT_EQ(S::cells(70, 0, 9), "   1-20  ");
    EXPECT_EQ(S::charAt(0, 1), 0x18);
    EXPECT_EQ(S::charAt(0, 22), 0x19);
    EXPECT_EQ(S::charAt(0, 23), 0xFE);
    EXPECT_EQ(S::attrAt(0, 23), listCursorAttribute);
    EXPECT_EQ(S::row(2), " kw01 (1)");
    EXPECT_EQ(S::row(21), " kw20 (1)");
    EXPECT_EQ(S::attrAt(1, 2), normalAttribute);
  });
  cursorTo(5);
  script()
      .key(Key::Enter)
      .then([&] {
        EXPECT_EQ(S::row(5), Mark + "kw04 (1)");
        // Marks are indexed by keyword, not by screen row: row 5 less the first entry row 2 gives
        // 3. This is what lets a mark survive paging.
        EXPECT_EQ(testProgram().lists.keywords.marks[3], 1);
        // Enter marks the row and also moves the cursor one row down.
        EXPECT_EQ(S::attrAt(0, 6), listCursorAttribute);
      })
      .key(Key::PgDn)
      .then([&] {
        // A page holds 20 entries, so with 30 keywords the last page starts at the eleventh
        // instead of showing a half-empty 21-30.
        EXPECT_EQ(S::cells(70, 0, 9), "  11-30  ");
        for (int16_t r = 2; r <= 21; ++r) {
          char expected[16];
          // Row 2 shows kw11 and row 21 shows kw30. Row 5 now holds kw14 and must come up
          // unmarked, although kw04 was marked in that row.
          std::snprintf(expected, sizeof expected, " kw%02d (1)", r + 9);
          EXPECT_EQ(S::row(r), expected) << r;
        }
        EXPECT_EQ(S::attrAt(0, 6), listCursorAttribute);
      })
      .key(Key::PgUp)
      .then([&] {
        EXPECT_EQ(S::row(5), Mark + "kw04 (1)");
        EXPECT_EQ(S::row(6), " kw05 (1)");
      })
      .keys({Key::End, Key::Enter})
      .then([&] {
        // Back in the list with the new selection.
        EXPECT_EQ(selectedRecipes(), std::vector<int>{3});
        EXPECT_EQ(testIndex().selectedCount, 1);
        // The marks exist only while the picker is open, so a test has to read them from within
        // the script.
        EXPECT_EQ(testProgram().lists.keywords.marks, nullptr);
        EXPECT_EQ(S::row(5).substr(0, 1), Mark);
        EXPECT_EQ(S::row(4).substr(0, 1), " ");
      })
      .key(Key::F8);
  runViewerKey(testProgram(), Key::F5);  // the viewer's ShowRecipeList
}

TEST_F(PickerTest, CtrlEnterMarksAllThenNoKeywords) {
  keyboardOnly();
  load(keywordCollection(30, numberedKeywords(30)));
  openKeywords();
  cursorTo(3);
  script()
      .key(Key::CtrlEnter)
      .then([&] {
        for (int16_t r = 2; r <= 21; ++r) EXPECT_EQ(S::charAt(0, r), 0x10) << r;
        // Goes through all 30 keywords, including the ten below the visible page.
        for (int k = 0; k < 30; ++k)
          EXPECT_EQ(testProgram().lists.keywords.marks[k], 1) << k;
        EXPECT_EQ(S::attrAt(0, 3), listCursorAttribute);
      })
      .key(10)
      .then([&] {
        for (int16_t r = 2; r <= 21; ++r) EXPECT_EQ(S::charAt(0, r), ' ') << r;
        // Key code 10 has the same effect as Ctrl+Enter, which clears everything once everything
        // is marked. A cleared mark is -1, not 0.
        for (int k = 0; k < 30; ++k)
          EXPECT_EQ(testProgram().lists.keywords.marks[k], -1) << k;
        EXPECT_EQ(S::attrAt(0, 3), listCursorAttribute);
      })
      .key(Key::CtrlEnter)  // everything marked again, then ended
      .key(Key::CtrlX)
      .key(Key::F8);
  // Runs before the queued keys are played. Recipe 4 is taken out and the count adjusted to match,
  // so the final 30 can only come from the picker's new selection and not from the state after
  // loading.
  testIndex().selected[size_t(4)] = !testIndex().selected[size_t(4)];
  testIndex().selectedCount = 29;
  runViewerKey(testProgram(), Key::F5);  // the viewer's ShowRecipeList
  EXPECT_EQ(testIndex().selectedCount, 30);
}

TEST_F(PickerTest, EndingWithNothingMarkedKeepsAHandMadeSelection) {
  keyboardOnly();
  load(keywordCollection(30, numberedKeywords(3)));
  // Still in the recipe list here: row 3 is recipe index 1.
  cursorTo(3);
  script().key(Key::Enter);  // recipe 1 deselected by hand
  openKeywords();
  script()
      .then([&] { EXPECT_EQ(S::cells(70, 0, 9), "   1-3   "); })
      .key(Key::PgDn)
      .then([&] { EXPECT_EQ(testProgram().lists.keywords.pageTop, 0); })
      .key(Key::F8)
      .then([&] {
        // Without a mark the picker does not replace the selection with an empty one; the 30
        // recipes less the one removed by hand remain.
        EXPECT_EQ(testIndex().selectedCount, 29);
        EXPECT_EQ(S::row(3).substr(0, 1), " ");
        EXPECT_EQ(S::cells(60, 0, 9), " Recipes:");
      })
      .key(Key::F8);
  runViewerKey(testProgram(), Key::F5);  // the viewer's ShowRecipeList
  EXPECT_EQ(selectedRecipes().size(), 29u);
  EXPECT_FALSE(isSelected(testIndex(), 1));
}

TEST_F(PickerTest, OneKeywordSelectsExactlyItsRecipes) {
  std::vector<RecipeSpec> recipes;
  // Recipes 3 and 7 get both keywords, the five even ones get quick, and 1, 5 and 9 get none. That
  // makes pasta 2, quick 2 + 5 = 7 and no keyword 3.
  for (int i = 0; i < 10; ++i) {
    RecipeSpec r{
        std::string("R").append(std::to_string(i)), "M", "Title", "", {}};
    if (i == 3 || i == 7)
      r.lines.push_back(".KY pasta quick");
    else if (i % 2 == 0)
      r.lines.push_back(".KY quick");
    recipes.push_back(r);
  }
  load(recipes);
  ASSERT_EQ(testCollection().keywords.keywordCount,
            3);  // pasta, quick, no keyword
  openKeywords();
  script()
      .then([&] {
        EXPECT_EQ(S::row(2), " pasta (2)");
        EXPECT_EQ(S::row(3), " quick (7)");
        EXPECT_EQ(S::row(4), " \xFENone\xFE (3)");
      })
      .click(0, 2)  // the mouse marks too
      .then([&] { EXPECT_EQ(S::row(2), Mark + "pasta (2)"); })
      .click(0, 23);
  script().then([&] {
    EXPECT_EQ(selectedRecipes(), (std::vector<int>{3, 7}));
    EXPECT_EQ(testIndex().selectedCount, 2);
    // The second counter of the status row, the number selected, is redrawn on return to the list.
    EXPECT_EQ(S::cells(66, 24, 4), "   2");
  });
  // Every keyword marked: the no-keyword row makes that every recipe.
  openKeywords();
  script().click(0, 3, 1).click(0, 23, 1).key(Key::F8);
  runViewerKey(testProgram(), Key::F5);  // the viewer's ShowRecipeList
  // Marking quick alone would give 7; 10 requires the three recipes without a keyword as well.
  EXPECT_EQ(testIndex().selectedCount, 10);
}

TEST_F(PickerTest, LongKeywordIsCutAtTheScreenEdge) {
  std::string keyword(150, 'k');
  load(std::vector<RecipeSpec>{{"A", "M", "T", "", {".KY " + keyword}},
                               {"B", "M", "T", "", {".KY short"}}});
  openKeywords();
  script()
      .then([&] {
        // Column 0 is kept for the mark, which leaves 79 of the 150 letters and no room for the
        // count. Row 3 shows that nothing wraps onto the next line.
        EXPECT_EQ(S::row(2), std::string(" ").append(keyword, 0, 79));
        EXPECT_EQ(S::row(3), " short (1)");
      })
      .key(Key::F8)
      .key(Key::F8);
  runViewerKey(testProgram(), Key::F5);  // the viewer's ShowRecipeList
}

TEST_F(PickerTest, KeywordMarksThatCannotBeAllocatedEndTheProgram) {
  load(keywordCollection(5, numberedKeywords(5)));
  // Set after loading, so that the collection itself still fits and the budget has nothing left
  // when the picker asks for its marks.
  AllocationBudget.limit = AllocationBudget.used;
  openKeywords();
  script().key(Key::Enter);  // the press-key box
  EXPECT_EQ(runUntilEnd([] { runViewerKey(testProgram(), Key::F5); }), 1);
  // Shows that the request for the marks was the one that failed, not another made on the way to
  // the picker.
  EXPECT_EQ(AllocationBudget.failedSite, AllocationSite::KeywordMarks);
}

TEST_F(PickerTest, CodePickerShowsTheTableAndSelectsByMarkedCodes) {
  keyboardOnly();
  std::vector<RecipeSpec> recipes;
  // The position in this list is the recipe index used in the checks below. The last entry, a pair
  // of quote characters, is not selected by any code marked here.
  for (const char* codes : {"MV", "V", "D", "S", "SL", "SP", "L", "Ml", "\"\""})
    recipes.push_back({"R", codes, "T", "", {}});
  load(recipes);
  // Index 2 is code C on row 4, which has to open with a blank in column 0: a mark from an earlier
  // run must not carry over.
  testProgram().lists.codes.marked[2] = true;  // left from an earlier run
  openCodes();
  script().then([&] {
    EXPECT_EQ(S::cells(60, 0, 9), "   Codes:");
    EXPECT_EQ(S::cells(70, 0, 9), "   1-13  ");
    EXPECT_EQ(S::row(2), " A  - appetizer or snack");
    EXPECT_EQ(S::row(4), " C  - cake or cookie");
    EXPECT_EQ(S::row(14), " o  - ovo (eggs)");
    EXPECT_EQ(S::attrAt(1, 2), normalAttribute);
    // The table's 13 codes fill rows 2 to 14; the rows around them stay blank, without the scroll
    // arrows of the keyword picker.
    for (int16_t r : {int16_t{1}, int16_t{15}, int16_t{22}})
      EXPECT_EQ(S::row(r), "") << r;
    EXPECT_EQ(S::charAt(0, 23), 0xFE);
    EXPECT_EQ(S::attrAt(0, 23), listCursorAttribute);
  });
  cursorTo(7);  // M
  script()
      .key(Key::Enter)
      .then([&] {
        EXPECT_EQ(S::charAt(0, 7), 0x10);
        EXPECT_EQ(S::attrAt(0, 7), controlAttribute);
        EXPECT_TRUE(testProgram().lists.codes.marked[5]);
        EXPECT_EQ(S::attrAt(0, 8), listCursorAttribute);
      })
      .keys({Key::Down, Key::Down, Key::Down, Key::Down, Key::Enter})  // V
      .key(Key::PgDn)  // ignored, like Ctrl+O and Ctrl+R
      .key(Key::CtrlO)
      .key(Key::CtrlR)
      .key(Key::CtrlEnd)
      .then([&] {
        // Enter on row 12 moved the cursor to 13, and the four ignored keys must leave it there.
        EXPECT_EQ(S::attrAt(0, 13), listCursorAttribute);
        EXPECT_EQ(testProgram().lists.codes.cursorRow, 13);
      })
      .key(Key::F8);
  script().then([&] {
    // A recipe needs just one of the marked codes: MV and Ml match through M, and V matches on its
    // own.
    EXPECT_EQ(selectedRecipes(), (std::vector<int>{0, 1, 7}));
    EXPECT_EQ(testIndex().selectedCount, 3);
  });
  // S alone, then SP alone, then lacto alone.
  openCodes();
  // Row 9 is S. SL and SP are codes of their own, so recipes 4 and 5 must not match it. The three
  // rounds also end the picker in three ways: the button, F8 and Ctrl+X.
  cursorTo(9);
  script().keys({Key::Enter, Key::End, Key::Enter});
  script().then([&] { EXPECT_EQ(selectedRecipes(), std::vector<int>{3}); });
  openCodes();
  cursorTo(11);
  script().keys({Key::Enter, Key::F8});
  script().then([&] { EXPECT_EQ(selectedRecipes(), std::vector<int>{5}); });
  openCodes();
  // Row 13 is the lowercase l. Case matters: it finds Ml but neither L nor SL.
  cursorTo(13);
  script().keys({Key::Enter, Key::CtrlX});
  script().then([&] { EXPECT_EQ(selectedRecipes(), std::vector<int>{7}); });
  script().key(Key::F8);
  runViewerKey(testProgram(), Key::F5);  // the viewer's ShowRecipeList
}

TEST_F(PickerTest, CodeRowsBelowTheTableAndCtrlEnter) {
  keyboardOnly();
  load(numberedCollection(4));
  openCodes();
  // Row 18 lies below the last code on row 14. The cursor may go there, and Enter moves it on to
  // 19 without marking anything.
  cursorTo(18);
  script()
      .key(Key::Enter)
      .then([&] {
        EXPECT_EQ(testProgram().lists.codes.cursorRow, 19);
        for (int j = 0; j < RecipeCodeCount; ++j)
          EXPECT_FALSE(testProgram().lists.codes.marked[j]);
      })
      .keys({Key::Home, Key::Down, Key::Enter, Key::Enter})  // A and B
      .key(Key::CtrlEnter)
      .then([&] {
        // With A and B marked, Ctrl+Enter clears every code instead of marking the rest; the next
        // press finds none marked and marks all 13.
        for (int j = 0; j < RecipeCodeCount; ++j) {
          EXPECT_FALSE(testProgram().lists.codes.marked[j]) << j;
          EXPECT_EQ(S::charAt(0, int16_t(j + 2)), ' ') << j;
        }
      })
      .key(Key::CtrlEnter)
      .then([&] {
        for (int j = 0; j < RecipeCodeCount; ++j) {
          EXPECT_TRUE(testProgram().lists.codes.marked[j]) << j;
          EXPECT_EQ(S::charAt(0, int16_t(j + 2)), 0x10) << j;
        }
        EXPECT_EQ(S::attrAt(0, 4), listCursorAttribute);
      })
      .key(Key::CtrlEnter)
      .keys({Key::Up, Key::Up, Key::Up, Key::CtrlEnter})  // row 1: nothing
      .then([&] {
        // Three presses of Up lead from row 4 to row 1, which is no code row. Had Ctrl+Enter acted
        // there, the cleared table would be fully marked again.
        EXPECT_FALSE(testProgram().lists.codes.marked[0]);
        EXPECT_EQ(testProgram().lists.codes.cursorRow, 1);
      })
      .key(Key::F8);  // nothing marked: the selection stays
  // Takes effect before the script plays. With one of the four recipes removed, an untouched
  // selection can be told from one that was rebuilt with everything.
  testIndex().selected[size_t(2)] = !testIndex().selected[size_t(2)];
  testIndex().selectedCount = 3;
  script().then([&] {
    EXPECT_EQ(selectedRecipes(), (std::vector<int>{0, 1, 3}));
  });
  script().key(Key::F8);
  runViewerKey(testProgram(), Key::F5);  // the viewer's ShowRecipeList
}

TEST_F(PickerTest, CodeEndingWithMouse) {
  load(std::vector<RecipeSpec>{{"A", "SL", "T", "", {}},
                               {"B", "MSL", "T", "", {}},
                               {"C", "SSL", "T", "", {}}});
  openCodes();
  script().click(0, 10).click(0, 23);  // SL
  script().key(Key::F8);
  runViewerKey(testProgram(), Key::F5);  // the viewer's ShowRecipeList
  // MSL is read as M and SL and matches; SSL does not, so merely containing the letters SL is not
  // enough.
  EXPECT_EQ(selectedRecipes(), (std::vector<int>{0, 1}));
  EXPECT_EQ(testIndex().currentRecipe, 0);
}

}  // namespace
