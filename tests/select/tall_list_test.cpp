// The recipe list and the pickers on a page taller than 25 rows and on a
// page resized while they are open; the keys that leave them (q, Esc) and
// the finding of a title.
#include <gtest/gtest.h>

#include <string>

#include "app/viewer.h"
#include "collection/recipe_index.h"
#include "console/backend.h"
#include "console/mouse.h"
#include "console/video.h"
#include "lists/recipe_list.h"
#include "menus/find_field.h"
#include "screen/screen_attributes.h"
#include "screen/settings.h"
#include "tests/select/select_fixture.h"

namespace {

using S = ScriptedBackend;

std::string rangeShown() { return S::cells(70, 0, 9); }
std::string titleOn(int16_t row) { return S::cells(23, row, 9); }

class TallListTest : public SelectTest {
 protected:
  void useRows(int16_t rows) {
    console_set_backend(nullptr);
    backend = std::make_unique<ScriptedBackend>(3, true, rows);
    console_set_backend(backend.get());
  }
  // The viewer's list command, as the user opens the list.
  void openList() { runViewerKey(testProgram(), Key::F5); }
};

TEST_F(TallListTest, FortyRowsShowThirtyFiveRecipesAndTheRowsAtTheBottom) {
  useRows(40);
  keyboardOnly();
  load(numberedCollection(100));
  script()
      .then([] {
        EXPECT_EQ(listPageSize(), 35);
        EXPECT_EQ(rangeShown(), "   1-35  ");
        EXPECT_EQ(titleOn(2), "Title 1 -");
        EXPECT_EQ(titleOn(36), "Title 35 ");
        EXPECT_EQ(S::row(37).substr(0, 1), "\x19");
        EXPECT_EQ(S::cells(0, 38, 3), "\xFB/\xFE");
        EXPECT_EQ(S::charAt(0, 1), 0x18);
        // The cursor starts on the button row.
        EXPECT_EQ(S::attrAt(0, 38), listCursorAttribute);
        EXPECT_EQ(S::cells(61, 39, 4), "   0");
      })
      .key(Key::PgDn)
      .then([] { EXPECT_EQ(rangeShown(), "  36-70  "); })
      .key(Key::PgDn)
      .then([] { EXPECT_EQ(rangeShown(), "  66-100 "); })
      .key(Key::CtrlHome)
      .key(Key::Up)  // onto the down arrow
      .key(Key::Enter)
      .then([] { EXPECT_EQ(rangeShown(), "  36-70  "); })
      .key(Key::Up)
      .key(Key::Enter)  // row 36, the last recipe of the page
      .then([] {
        EXPECT_FALSE(isSelected(testIndex(), 69));
        EXPECT_EQ(testProgram().lists.list.cursorRow, 37);
      })
      .key(Key::End)
      .key(Key::Down)
      .then([] { EXPECT_EQ(testProgram().lists.list.cursorRow, 38); })
      .key(Key::F8);
  openList();
}

TEST_F(TallListTest, TheCurrentRecipeStandsInTheMiddleOfATallPage) {
  useRows(40);
  load(numberedCollection(200));
  testIndex().currentRecipe = 99;
  script()
      .then([] { EXPECT_EQ(testProgram().lists.list.pageTop, 99 - 17); })
      .key(Key::F8);
  openList();
}

TEST_F(TallListTest, ClicksOnTheBottomRowsOfATallPage) {
  useRows(40);
  load(numberedCollection(100));
  script()
      .click(0, 37)  // the down arrow
      .then([] { EXPECT_EQ(rangeShown(), "  36-70  "); })
      .click(0, 37, 1)
      .then([] { EXPECT_EQ(rangeShown(), "  66-100 "); })
      .click(0, 38, 1);  // the button, right: back to the viewer
  openList();
}

TEST_F(TallListTest, AResizeDrawsTheListAgainWithItsPageAndCursor) {
  keyboardOnly();
  load(numberedCollection(100));
  script()
      .key(Key::PgDn)
      .key(Key::Home)
      .key(Key::Down)
      .key(Key::Down)
      .key(Key::Down)  // row 4: recipe 23
      .resize(40)
      .then([] {
        EXPECT_EQ(rangeShown(), "  21-55  ");
        EXPECT_EQ(titleOn(2), "Title 21 ");
        EXPECT_EQ(titleOn(36), "Title 55 ");
        EXPECT_EQ(S::cells(0, 38, 3), "\xFB/\xFE");
        EXPECT_EQ(S::row(22).substr(0, 1), "\x10");  // a mark, no arrow
        EXPECT_EQ(S::row(23).substr(0, 1), "\x10");
        EXPECT_EQ(S::attrAt(0, 4), listCursorAttribute);
        EXPECT_EQ(S::cells(61, 39, 4), "   0");
      })
      .key(Key::End)
      .resize(26)
      .then([] {
        // The cursor on the button row stays on the button row.
        EXPECT_EQ(testProgram().lists.list.cursorRow, 24);
        EXPECT_EQ(S::attrAt(0, 24), listCursorAttribute);
        EXPECT_EQ(rangeShown(), "  21-41  ");
        EXPECT_EQ(S::row(23).substr(0, 1), "\x19");
      })
      .resize(25)
      .key(Key::F8);
  openList();
  EXPECT_EQ(scr_rows(), 25);
}

TEST_F(TallListTest, QAndEscLeaveTheListAndThePickers) {
  keyboardOnly();
  load(numberedCollection(30));
  for (KeyCode leave : {KeyCode('q'), Key::Esc}) {
    script().key(leave);
    EXPECT_EQ(showRecipeList(testLists()), ListExit::ShowCurrent);
    // The keyword picker through Select Options, left with the key, then
    // the list.
    script()
        .key(Key::CtrlO)
        .key(Key::Up)
        .key(Key::Up)
        .key(Key::Up)
        .key(Key::Enter)
        .then([] { EXPECT_EQ(S::cells(60, 0, 9), "Keywords:"); })
        .key(leave)
        .key(leave);
    EXPECT_EQ(showRecipeList(testLists()), ListExit::ShowCurrent);
    EXPECT_EQ(testIndex().selectedCount, 30);
  }
}

TEST_F(TallListTest, SlashFindsATitleAndNGoesOn) {
  keyboardOnly();
  load(numberedCollection(100));
  script()
      .key('/')
      .text("title 5")
      .key(Key::Enter)
      .then([] {
        // "Title 5" on the first page: the cursor moves to it.
        EXPECT_EQ(rangeShown(), "   1-20  ");
        EXPECT_EQ(testProgram().lists.list.cursorRow, 6);
        EXPECT_EQ(S::attrAt(0, 6), listCursorAttribute);
      })
      .key('n')
      .then([] {
        // "Title 50": on a page of its own, from it.
        EXPECT_EQ(rangeShown(), "  50-69  ");
        EXPECT_EQ(testProgram().lists.list.cursorRow, 2);
      })
      .key('n')
      .key('N')
      .then([] {
        EXPECT_EQ(rangeShown(), "  50-69  ");
        EXPECT_EQ(testProgram().lists.list.cursorRow, 2);
      })
      .key('/')
      .text("nowhere")
      .key(Key::Enter)
      .then([] {
        EXPECT_EQ(S::cells(0, 24, 10), NotFoundNotice);
        EXPECT_EQ(testProgram().lists.list.cursorRow, 2);
      })
      .key(Key::Down)
      .then([] { EXPECT_NE(S::cells(0, 24, 10), NotFoundNotice); })
      .key(Key::F8);
  openList();
}

}  // namespace
