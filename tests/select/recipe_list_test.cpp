/*
 * Drives the recipe list with scripted keys and clicks and checks what it puts on the screen,
 * where the cursor goes and which recipes stay selected. A test loads a generated collection,
 * queues its input and checks on script(), then runs the viewer's F5 command, which plays the
 * queue while the list is open. Checks queued with then() see the list at that point of the
 * script, while those after runViewerKey see the viewer it returned to. The script has to end with
 * input that leaves the list, and TearDown demands that nothing queued is left over.
 */
#include "lists/recipe_list.h"

#include <gtest/gtest.h>

#include <string>

#include "app/viewer.h"
#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "console/mouse.h"
#include "console/video.h"
#include "screen/screen_attributes.h"
#include "screen/settings.h"
#include "tests/select/select_fixture.h"

namespace {

using S = ScriptedBackend;

const std::string Mark = "\x10";
const std::string Bar = "\xB3";

// Builds the text expected on the row of recipe i, counted from 1: mark or blank, the name in 15
// columns, the codes in 7, then the title from column 23. Recipe 1 gives the mark, NAME001 padded
// to column 16, M with six blanks, and Title 1 - Sub 1. The names and titles have to match what
// numberedCollection writes.
std::string rowOf(int i, bool selected = true) {
  char name[16];
  std::snprintf(name, sizeof name, "NAME%03d", i);
  std::string text = (selected ? Mark : " ") + name;
  text.resize(16, ' ');
  text += "M      Title " + std::to_string(i) + " - Sub " + std::to_string(i);
  return text;
}

// Nine cells from column 70, so an expected string carries its padding: recipes 1 to 20 read as
// three blanks, 1-20 and two blanks.
std::string rangeShown() { return S::cells(70, 0, 9); }

class RecipeListTest : public SelectTest {};

// The page is 20 recipes on screen rows 2 to 21, between the up arrow on row 1 and the down arrow
// on row 22, with the button on row 23. On the first page recipe i stands on row i + 1, so recipe
// 20 is on row 21.
TEST_F(RecipeListTest, OpeningDrawsHeaderFrameAndFirstPage) {
  load(numberedCollection(45));
  script()
      .then([&] {
        EXPECT_EQ(S::cells(1, 0, 5), "File:");
        EXPECT_EQ(S::cells(60, 0, 10), " Recipes: ");
        EXPECT_EQ(rangeShown(), "   1-20  ");
        EXPECT_EQ(S::attrAt(0, 0), ScreenAttributes.titleAttribute);
        EXPECT_EQ(S::attrAt(79, 0), ScreenAttributes.titleAttribute);
        EXPECT_EQ(S::charAt(0, 1), 0x18);
        EXPECT_EQ(S::charAt(0, 22), 0x19);
        EXPECT_EQ(S::cells(0, 23, 3), "\xFB/\xFE");
        for (int16_t r = 1; r <= 23; ++r)
          EXPECT_EQ(S::attrAt(0, r), controlAttribute) << r;
        EXPECT_EQ(S::row(2), rowOf(1));
        EXPECT_EQ(S::row(21), rowOf(20));
        EXPECT_EQ(S::attrAt(1, 2), normalAttribute);
        // The list shows 0 for the current recipe while it is open.
        EXPECT_EQ(counters(),
                  "   0" + Bar + "  45" + Bar + "   0" + Bar + "  45");
      })
      .key(Key::F8);
  runViewerKey(testProgram(), Key::F5);  // the viewer's ShowRecipeList
}

// With 45 recipes the last page starts at index 45 - 20 = 25, so the second PgDn stops there
// instead of at 40 and shows 26-45. PgUp then goes back a full 20, from 25 to 5, which reads 6-25.
TEST_F(RecipeListTest, PagingClampsToAFullLastPage) {
  load(numberedCollection(45));
  script()
      .key(Key::PgDn)
      .then([&] {
        EXPECT_EQ(rangeShown(), "  21-40  ");
        EXPECT_EQ(S::row(2), rowOf(21));
      })
      .key(Key::PgDn)
      .then([&] {
        EXPECT_EQ(rangeShown(), "  26-45  ");
        EXPECT_EQ(S::row(2), rowOf(26));
        EXPECT_EQ(S::row(21), rowOf(45));
        // A page that is not redrawn keeps this cell.
        scr_put_char(40, 10, 'X', &normalAttribute, 0, 0, 1);
      })
      .key(Key::PgDn)
      .key(Key::CtrlPgDn)
      .key(Key::CtrlEnd)
      .then([&] {
        // The X survived PgDn, Ctrl+PgDn and Ctrl+End, so keys that ask for the page already shown
        // do not draw it again.
        EXPECT_EQ(S::charAt(40, 10), 'X');
        EXPECT_EQ(testProgram().lists.list.pageTop, 25);
      })
      .key(Key::PgUp)
      .then([&] { EXPECT_EQ(rangeShown(), "   6-25  "); })
      .key(Key::CtrlPgUp)
      .then([&] { EXPECT_EQ(rangeShown(), "   1-20  "); })
      .key(Key::F4)
      .key(Key::CtrlHome)
      .then([&] { EXPECT_EQ(testProgram().lists.list.pageTop, 0); })
      .key(Key::CtrlF4)
      .then([&] { EXPECT_EQ(testProgram().lists.list.pageTop, 25); })
      .key(Key::CtrlF1)
      .then([&] { EXPECT_EQ(testProgram().lists.list.pageTop, 0); })
      .key(Key::F8);
  runViewerKey(testProgram(), Key::F5);  // the viewer's ShowRecipeList
}

// Twelve recipes fill rows 2 to 13 and leave 14 to 21 blank. Up on row 1 does not wrap, so the 15
// Downs after it reach row 1 + 15 = 16, an empty row, where Enter moves the cursor on without
// changing the selection.
TEST_F(RecipeListTest,
       ShortCollectionLeavesRowsEmptyAndEnterOnEmptyRowMovesOn) {
  keyboardOnly();
  load(numberedCollection(12));
  script()
      .then([&] {
        EXPECT_EQ(rangeShown(), "   1-12  ");
        EXPECT_EQ(S::row(13), rowOf(12));
        for (int16_t r = 14; r <= 21; ++r) EXPECT_EQ(S::row(r), "") << r;
        // Without a mouse the cursor cell is highlighted.
        EXPECT_EQ(S::attrAt(0, 23), listCursorAttribute);
      })
      .key(Key::Home)
      .then([&] {
        EXPECT_EQ(S::attrAt(0, 1), listCursorAttribute);
        EXPECT_EQ(S::attrAt(0, 23), controlAttribute);
      })
      .key(Key::Up);
  for (int i = 0; i < 15; ++i) script().key(Key::Down);
  script()
      .then([&] { EXPECT_EQ(testProgram().lists.list.cursorRow, 16); })
      .key(Key::Enter)
      .then([&] {
        EXPECT_EQ(testProgram().lists.list.cursorRow, 17);
        EXPECT_EQ(S::attrAt(0, 17), listCursorAttribute);
        EXPECT_EQ(S::attrAt(0, 16), controlAttribute);
        EXPECT_EQ(testIndex().selectedCount, 12);
        EXPECT_EQ(selectedRecipes().size(), 12u);
      })
      .key(Key::End)
      .key(Key::Down)
      .then([&] { EXPECT_EQ(testProgram().lists.list.cursorRow, 23); })
      .key(Key::F8);
  runViewerKey(testProgram(), Key::F5);  // the viewer's ShowRecipeList
}

// The page opens with the current recipe ten rows down, half of the 20: 99 - 10 = 89, shown from 1
// as 90. load left the ordinal at 1, so the 100 checked at the end had to be worked out anew: with
// everything selected, index 99 is the hundredth.
TEST_F(RecipeListTest, OpensAroundTheCurrentRecipe) {
  load(numberedCollection(200));
  testIndex().currentRecipe = 99;
  script()
      .then([&] {
        EXPECT_EQ(testProgram().lists.list.pageTop, 89);
        EXPECT_EQ(rangeShown(), "  90-109 ");
        EXPECT_EQ(S::row(2), rowOf(90));
      })
      .key(Key::F8);
  runViewerKey(testProgram(), Key::F5);  // the viewer's ShowRecipeList
  EXPECT_EQ(testIndex().currentRecipe, 99);
  EXPECT_EQ(testIndex().currentOrdinal, 100);
}

// Enter and a left click toggle the recipe on the row and then step the cursor down. On the first
// page row r holds index r - 2, so row 5 is index 3, labelled 4, and the cursor goes on to row 6.
// Clicks on rows 22 and 1 work as the arrows; with 30 recipes the last page starts at 30 - 20 =
// 10.
TEST_F(RecipeListTest, EnterAndClicksToggleAndMoveTheCursorDown) {
  load(numberedCollection(30));
  script()
      .key(Key::Home)
      .key(Key::Down)
      .key(Key::Enter)
      .then([&] {
        EXPECT_EQ(S::row(2), rowOf(1, false));
        EXPECT_EQ(testIndex().selectedCount, 29);
        EXPECT_FALSE(isSelected(testIndex(), 0));
        EXPECT_EQ(counters(),
                  "   0" + Bar + "  29" + Bar + "   0" + Bar + "  30");
        // With a mouse the pointer is the cursor: it has moved down.
        EXPECT_EQ(MouseDriver.y, 3 * 8);
        // The highlight marks the cursor only when there is no mouse, so this cell keeps the
        // frame's attribute.
        EXPECT_EQ(S::attrAt(0, 3), controlAttribute);
      })
      .click(0, 5)
      .then([&] {
        EXPECT_EQ(S::row(5), rowOf(4, false));
        EXPECT_EQ(testProgram().lists.list.cursorRow, 6);
        // Mouse positions count eight units to a text row, so row 6 is 48.
        EXPECT_EQ(MouseDriver.y, 6 * 8);
      })
      .click(40, 5)  // anywhere on the row counts
      .then([&] { EXPECT_EQ(S::row(5), rowOf(4)); })
      .click(0, 22)
      .then([&] { EXPECT_EQ(rangeShown(), "  11-30  "); })
      .click(0, 1)
      .then([&] { EXPECT_EQ(rangeShown(), "   1-20  "); })
      .click(0, 23, 1);                  // right press on the button leaves
  runViewerKey(testProgram(), Key::F5);  // the viewer's ShowRecipeList
  // The two clicks on row 5 cancelled each other, which leaves only recipe 1 deselected.
  EXPECT_EQ(selectedRecipes().size(), 29u);
}

// Ctrl+Enter clears the selection if some recipe is selected, and selects all only when none is:
// 44 selected go to 0 and then to 45. Home, two Downs and Enter leave the cursor on row 4, and
// both redraws have to keep it there.
TEST_F(RecipeListTest, CtrlEnterSelectsNoneThenAll) {
  keyboardOnly();
  load(numberedCollection(45));
  script()
      .key(Key::Home)
      .key(Key::Down)
      .key(Key::Down)
      .key(Key::Enter)  // one recipe deselected: some are still selected
      .key(Key::CtrlEnter)
      .then([&] {
        EXPECT_EQ(testIndex().selectedCount, 0);
        EXPECT_TRUE(selectedRecipes().empty());
        EXPECT_EQ(S::row(2), rowOf(1, false));
        EXPECT_EQ(S::cells(66, 24, 4), "   0");
        EXPECT_EQ(S::attrAt(0, 4), listCursorAttribute);
      })
      .key(10)  // Ctrl+J sends the same character
      .then([&] {
        EXPECT_EQ(testIndex().selectedCount, 45);
        EXPECT_EQ(selectedRecipes().size(), 45u);
        EXPECT_EQ(S::row(21), rowOf(20));
        EXPECT_EQ(S::cells(66, 24, 4), "  45");
        EXPECT_EQ(S::attrAt(0, 4), listCursorAttribute);
      })
      .key(Key::F8);
  runViewerKey(testProgram(), Key::F5);  // the viewer's ShowRecipeList
}

// A right press in the recipe area works on the whole collection, not on the row under the
// pointer. That is why row 20 counts although the five recipes end on row 6. On the button row the
// same press leaves the list instead.
TEST_F(RecipeListTest, RightClickOnARowSelectsAllOrNone) {
  load(numberedCollection(5));
  script()
      .click(0, 3, 1)
      .then([&] { EXPECT_EQ(testIndex().selectedCount, 0); })
      .click(0, 20, 1)  // a row without a recipe still counts
      .then([&] {
        EXPECT_EQ(testIndex().selectedCount, 5);
        EXPECT_EQ(S::row(6), rowOf(5));
      })
      .key(Key::CtrlX);
  runViewerKey(testProgram(), Key::F5);  // the viewer's ShowRecipeList
}

// The selection of all 100 recipes is inverted, while the third page stays on the screen. Before
// Ctrl+R only index 40 is deselected, so 99 are selected; afterwards index 40 alone is. Inverting
// just the 20 recipes shown would give 80 + 1 = 81 instead of the 1 checked here.
TEST_F(RecipeListTest, CtrlROnTheThirdPageInvertsThatPageOnly) {
  keyboardOnly();
  load(numberedCollection(100));
  script()
      .keys({Key::PgDn, Key::PgDn})
      .then([&] { EXPECT_EQ(rangeShown(), "  41-60  "); })
      .keys({Key::Home, Key::Down, Key::Enter})  // recipe 41 deselected
      .key(Key::CtrlR)
      .then([&] {
        EXPECT_EQ(testIndex().selectedCount, 1);
        EXPECT_EQ(selectedRecipes(), std::vector<int>{40});
        EXPECT_EQ(S::row(2), rowOf(41));
        // On this page row r holds recipe r + 39: row 3 is recipe 42 and row 21 is recipe 60.
        for (int16_t r = 3; r <= 21; ++r)
          EXPECT_EQ(S::row(r), rowOf(r + 39, false)) << r;
        // Drawing the rows again has to leave the arrows alone and keep the highlight on row 3,
        // where Enter had moved the cursor.
        EXPECT_EQ(S::charAt(0, 1), 0x18);
        EXPECT_EQ(S::charAt(0, 22), 0x19);
        EXPECT_EQ(S::attrAt(0, 22), controlAttribute);
        EXPECT_EQ(S::attrAt(0, 3), listCursorAttribute);
        EXPECT_EQ(S::cells(66, 24, 4), "   1");
      })
      .key(Key::F8);
  runViewerKey(testProgram(), Key::F5);  // the viewer's ShowRecipeList
}

// currentRecipe is an index into the collection and stays 5. currentOrdinal is the place among the
// selected recipes and drops from 6 to 5, because index 1, which comes before it, was deselected.
// The counters read, from the left, ordinal, selected, recipe number from 1, and total.
TEST_F(RecipeListTest, LeavingKeepsTheCurrentRecipeWhenStillSelected) {
  load(numberedCollection(10));
  testIndex().currentRecipe = 5;
  testIndex().currentOrdinal = 6;
  script().click(0, 3).key(Key::F8);     // recipe 1 deselected
  runViewerKey(testProgram(), Key::F5);  // the viewer's ShowRecipeList
  EXPECT_EQ(testIndex().currentRecipe, 5);
  EXPECT_EQ(testIndex().currentOrdinal, 5);
  EXPECT_EQ(counters(), "   5" + Bar + "   9" + Bar + "   6" + Bar + "  10");
  // Back in the viewer: its mouse preset again.
  EXPECT_EQ(MouseDriver.yMin, 192);
}

// Index 0 is deselected too, which tells the first selected recipe apart from the first of the
// collection. Leaving goes to index 1 with ordinal 1, not to index 6, the next one after the lost
// recipe.
TEST_F(RecipeListTest, LeavingAfterTheCurrentRecipeWasDeselected) {
  load(numberedCollection(10));
  testIndex().currentRecipe = 5;
  script().click(0, 2).click(0, 7).key(Key::F8);  // recipes 0 and 5
  runViewerKey(testProgram(), Key::F5);           // the viewer's ShowRecipeList
  EXPECT_EQ(testIndex().currentRecipe, 1);
  EXPECT_EQ(testIndex().currentOrdinal, 1);
}

// The list's header does not stay on row 0 above the message: the row is
// blank as the screen mask has it.
TEST_F(RecipeListTest, LeavingWithNothingSelected) {
  load(numberedCollection(10));
  testIndex().currentRecipe = 3;
  script()
      .then([] { EXPECT_NE(S::row(0).find("Recipes:"), std::string::npos); })
      .click(0, 2, 1)
      .key(Key::F8);
  runViewerKey(testProgram(), Key::F5);  // the viewer's ShowRecipeList
  // With no selected recipe to go to, the current recipe becomes the last of the collection, 10 -
  // 1 = 9, instead of staying at 3.
  EXPECT_EQ(testIndex().selectedCount, 0);
  EXPECT_EQ(testIndex().currentRecipe, 9);
  EXPECT_EQ(S::row(1), "***** No recipes selected *****");
  EXPECT_EQ(S::row(0), "");
  // Only the text of row 0 goes; the cells keep the title colour.
  EXPECT_EQ(S::attrAt(70, 0), ScreenAttributes.titleAttribute);
}

// A collection without recipes: the list says it holds none, without a
// range, and closes onto the viewer's message.
TEST_F(RecipeListTest, AnEmptyCollectionListsNoRecipes) {
  load(std::string("no recipe here\n"));
  script()
      .then([] {
        EXPECT_EQ(S::cells(60, 0, 20), " Recipes:    0      ");
        EXPECT_EQ(S::row(2), "");
        EXPECT_EQ(counters(),
                  "   0" + Bar + "   0" + Bar + "   0" + Bar + "   0");
      })
      .keys({Key::PgDn, Key::CtrlEnd, Key::CtrlR, Key::Home, Key::Enter})
      .then([] {
        // Paging, inverting and toggling have no recipe to act on here, so the header and the
        // first row have to come out unchanged.
        EXPECT_EQ(S::cells(60, 0, 20), " Recipes:    0      ");
        EXPECT_EQ(S::row(2), "");
      })
      .key(Key::F8);
  runViewerKey(testProgram(), Key::F5);  // the viewer's ShowRecipeList
  EXPECT_EQ(S::row(0), "");
  EXPECT_EQ(S::row(1), "***** No recipes in this file *****");
  EXPECT_EQ(counters(), "   0" + Bar + "   0" + Bar + "   0" + Bar + "   0");
}

// Names are cut at 15 characters and codes at 7. The title may run to the right edge, 80 - 23 = 57
// cells, which leaves a long one no room for its subtitle. A title shows its escapes as written,
// while in a subtitle \(12 becomes the single one-half character 0xAB and the font changes turn
// into attributes.
TEST_F(RecipeListTest, RowFieldsAreCutOrPaddedAndOnlyTheSubtitleTranslated) {
  std::string longTitle(190, 'T');
  load(std::vector<RecipeSpec>{
      {"AVERYLONGUNIXNAMEOVER15", "MVolABCDE", "Half \\(12 cup", "", {}},
      {"PIE", "D", "Pie", "One \\(12 with \\fBbold\\fR", {}},
      {"LONG", "M", longTitle, "never shown", {}},
      {"NEXT", "\"\"", "", "", {}}});
  script()
      .then([&] {
        EXPECT_EQ(S::row(2),
                  Mark + "AVERYLONGUNIXNA" + "MVolABC" + "Half \\(12 cup");
        std::string pie =
            Mark + "PIE            D      Pie - One \xAB with bold";
        EXPECT_EQ(S::row(3), pie);
        // The bold word carries the colour screen's bold attribute.
        EXPECT_NE(S::attrAt(int16_t(pie.size() - 1), 3), normalAttribute);
        // The text ends in h, a blank and the four letters of bold, so size - 6 is the last letter
        // before the bold word.
        EXPECT_EQ(S::attrAt(int16_t(pie.size() - 6), 3), normalAttribute);
        EXPECT_EQ(S::row(4),
                  Mark + "LONG           M      " + longTitle.substr(0, 57));
        // Codes given as an empty quoted argument leave their field blank; the quotes are not
        // shown.
        EXPECT_EQ(S::row(5), Mark + "NEXT");
      })
      .key(Key::F8);
  runViewerKey(testProgram(), Key::F5);  // the viewer's ShowRecipeList
}

// The name field is columns 7 to 59, 53 cells, and ends where the Recipes heading begins. A longer
// path loses its start, so the file name at its end still shows.
TEST_F(RecipeListTest, LongFileNameKeepsItsEndInsideItsField) {
  load(numberedCollection(3));
  testCollection().name = "/a/very/long/directory/name/that/goes/on/and/on/" +
                          std::string(40, 'd') + "/collection.rcp";
  script()
      .then([&] {
        std::string shown = S::cells(7, 0, 53);
        EXPECT_EQ(shown, testCollection().name.substr(
                             testCollection().name.size() - 53));
        EXPECT_EQ(S::cells(60, 0, 10), " Recipes: ");
      })
      .key(Key::F8);
  runViewerKey(testProgram(), Key::F5);  // the viewer's ShowRecipeList
}

// The eleven cells from column 69 give five to each number, with the dash fixed at column 74: 26
// is right-aligned before it and 45 left-aligned after it. 12001-12020 fills them all, so 1-5 has
// to bring its own padding to wipe those digits.
TEST(RangeIndicator, WidensPastFourDigits) {
  // This test does not use the fixture, so it resets the shared state itself, before and after.
  resetTestState();
  showRangeIndicator(26, 45);
  EXPECT_EQ(ScriptedBackend::cells(69, 0, 11), "   26-45   ");
  showRangeIndicator(9990, 10009);
  EXPECT_EQ(ScriptedBackend::cells(69, 0, 11), " 9990-10009");
  showRangeIndicator(12001, 12020);
  EXPECT_EQ(ScriptedBackend::cells(69, 0, 11), "12001-12020");
  // A narrower indicator leaves nothing of the wide one.
  showRangeIndicator(1, 5);
  EXPECT_EQ(ScriptedBackend::cells(69, 0, 11), "    1-5    ");
  resetTestState();
}

// Esc and F8 leave the list but not this menu, so the script goes on with the menu open. The
// pointer starts on the exit line, row 8, and stops at both ends: Down leaves it there, and the
// fourth Up stays on row 5. Leaving the menu opens the list around the current recipe again, not
// on the page PgDn had reached.
TEST_F(RecipeListTest, SelectOptionsIgnoresEscAndF8AndReturnsToTheList) {
  keyboardOnly();
  load(numberedCollection(30));
  script()
      .key(Key::PgDn)
      .key(Key::CtrlO)
      .keys({Key::Esc, Key::F8})
      .then([&] {
        EXPECT_EQ(
            S::cells(27, 3, 28),
            "\xC9\xCD\xCD\xCD\xCD\xB5 Select Options \xC6\xCD\xCD\xCD\xCD\xBB");
        EXPECT_EQ(S::cells(29, 4, 21), "Select recipes using:");
        EXPECT_EQ(S::cells(31, 5, 9), "-KEYWORDS");
        EXPECT_EQ(S::cells(31, 6, 13), "-RECIPE CODES");
        EXPECT_EQ(S::cells(31, 7, 12), "-TEXT SEARCH");
        EXPECT_EQ(S::cells(31, 8, 15), "-Exit from menu");
        EXPECT_EQ(S::charAt(29, 8), 0x10);
        EXPECT_EQ(S::attrAt(29, 8), pointerAttribute);
        EXPECT_EQ(S::attrAt(31, 5), menuAttribute);
        // The list's rows are blank while the menu is up.
        EXPECT_EQ(S::row(12), "");
      })
      .key(Key::Down)
      .then([&] { EXPECT_EQ(S::charAt(29, 8), 0x10); })
      .keys({Key::Up, Key::Up, Key::Up, Key::Up})
      .then([&] {
        EXPECT_EQ(S::charAt(29, 5), 0x10);
        EXPECT_EQ(S::charAt(29, 8), ' ');
      })
      .keys({Key::Down, Key::Down, Key::Down, Key::Enter})
      .then([&] {
        // The list is back: frame, and the page around the recipe that was
        // current when it opened.
        EXPECT_EQ(S::cells(0, 23, 3), "\xFB/\xFE");
        EXPECT_EQ(S::attrAt(0, 23), listCursorAttribute);
        EXPECT_EQ(rangeShown(), "   1-20  ");
        EXPECT_EQ(S::row(2), rowOf(1));
      })
      .key(Key::F8);
  runViewerKey(testProgram(), Key::F5);  // the viewer's ShowRecipeList
}

TEST_F(RecipeListTest, TheButtonOpensSelectOptionsWithTheMouse) {
  load(numberedCollection(3));
  script()
      .click(0, 23)
      .then([&] {
        EXPECT_EQ(S::cells(31, 8, 15), "-Exit from menu");
        // Column 29 times 8: the mouse is kept from going left of the menu's pointer column.
        EXPECT_EQ(MouseDriver.xMin, 232);
        EXPECT_TRUE(ms_pointer_visible());
      })
      .click(29, 8)
      .then([&] {
        EXPECT_EQ(S::row(2), rowOf(1));
        // Rows 0 to 23 take 24 * 8 = 192 units, so 191 is the list's own limit again and keeps the
        // mouse off the status row.
        EXPECT_EQ(MouseDriver.yMax, 191);
        EXPECT_TRUE(ms_pointer_visible());
      })
      .key(Key::F8);
  runViewerKey(testProgram(), Key::F5);  // the viewer's ShowRecipeList
}

}  // namespace
