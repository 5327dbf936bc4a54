// The viewer's commands, its main loop with keys and mouse zones, and the
// drawing of rendered rows.
#include "app/viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "console/display_line.h"
#include "console/keyboard.h"
#include "console/mouse.h"
#include "console/video.h"
#include "format/layout.h"
#include "screen/screen_attributes.h"
#include "screen/settings.h"
#include "screen/status_line.h"
#include "tests/app/recipe_fixture.h"
#include "tests/support/harness.h"

namespace {

using SB = ScriptedBackend;

std::string line(int recipe, int row) {
  return "line " + std::to_string(recipe) + "." + std::to_string(row);
}

// Columns 61-79 of the status row for the four counters.
std::string counters(int ordinal, int selected, int current, int count) {
  // Four fields four wide and three one-byte separators make 19 characters, exactly the cells
  // shownCounters() reads from column 61. The numbers are right-aligned, so the padding is
  // compared as well.
  char text[32];
  std::snprintf(text, sizeof text, "%4d\xB3%4d\xB3%4d\xB3%4d", ordinal,
                selected, current, count);
  return text;
}

std::string shownCounters() { return SB::cells(61, 24, 19); }

// The helpers all work on the one program, index and collection behind testProgram(), testIndex()
// and testCollection(). The order matters: load() comes first, then changes to the selection, then
// showRecipe(), which counts the ordinal from the flags as they stand at that moment.
class ViewerTest : public ScreenTest {
 protected:
  // Opens and indexes a collection of recipes with the given row counts and
  // shows the first selected recipe, as start-up does.
  void load(const std::vector<int>& rows, bool show = true) {
    std::string path =
        writeFile(temporaryDirectory(), "c.rcp", recipeSource(rows));
    ASSERT_TRUE(testCollection().file.open(path.c_str()));
    testCollection().name = path;
    scanCollection(testCollection(), testProgress());
    // With show false nothing is displayed yet, so a test can set up the selection or the mouse
    // before the first recipe is drawn.
    if (show) firstRecipe(testProgram());
  }
  void deselect(std::initializer_list<int> recipes) {
    // This flips the flag rather than clearing it, so naming a recipe twice, or one already
    // deselected, selects it. The count is refreshed afterwards, but nothing is redrawn here.
    for (int r : recipes)
      testIndex().selected[size_t(r)] = !testIndex().selected[size_t(r)];
    countSelected(testIndex());
  }
  // Makes recipe r current as a move of the viewer would.
  void showRecipe(int16_t r) {
    testIndex().currentRecipe = r;
    int16_t ordinal = 0;
    // The ordinal is the one-based place among the selected recipes, r included. With 3 and 4
    // deselected, showRecipe(5) counts 0, 1, 2 and 5 and gives 4.
    for (int16_t i = 0; i <= r; ++i)
      if (isSelected(testIndex(), i)) ++ordinal;
    testIndex().currentOrdinal = ordinal;
    showCurrentRecipe(testProgram());
  }
  // The mouse as start-up leaves it: driver reset, viewer preset.
  void useMouse() {
    ms_reset();
    // The mouse tests mean nothing unless the driver reports itself in use after the reset.
    ASSERT_NE(ms_in_use(), 0);
    ms_preset(1);
  }
  void expectRows(int firstLine, int lineCount) {
    for (int16_t row = 1; row <= 23; ++row) {
      int n = firstLine + row - 1;
      EXPECT_EQ(SB::row(row), n < lineCount ? line(0, n) : "") << "row " << row;
    }
  }
};

// --- Scrolling within a recipe ---

struct ScrollCase {
  // The name does double duty: it becomes the suffix of the generated test's name, so it must be
  // unique in its table and hold only characters valid there, and PrintTo() shows it in failure
  // messages.
  const char* name;
  int lines;
  std::vector<KeyCode> keys;
  int firstShown;
};
// GoogleTest finds this overload by argument lookup and prints the case name in place of a dump of
// the struct's bytes.
void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }

class ScrollTest : public ViewerTest,
                   public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollTest, ShowsTheExpectedLines) {
  const ScrollCase& c = GetParam();
  // The second recipe gives a scroll somewhere wrong to go: running past the end of recipe 0 must
  // not move on to it, which the check of currentRecipe below confirms.
  load({c.lines, 3});
  // A key that leaves the view where it is must still be reported as handled, so the cases that
  // stay put pass this check too.
  for (KeyCode k : c.keys) ASSERT_TRUE(runViewerKey(testProgram(), k));
  EXPECT_EQ(testProgram().viewer.firstShownLine, c.firstShown);
  expectRows(c.firstShown, c.lines);
  EXPECT_EQ(testIndex().currentRecipe, 0);
}

// n presses of k, then the keys of after.
std::vector<KeyCode> repeat(KeyCode k, int n, std::vector<KeyCode> after = {}) {
  // The count constructor makes n copies of k; the keys of after then follow in order, so
  // repeat(Key::Right, 10, {Key::F1}) is ten steps forward and one page back.
  std::vector<KeyCode> keys(size_t(n), k);
  keys.insert(keys.end(), after.begin(), after.end());
  return keys;
}

// A page is 23 lines. Paging on stops when the next start would pass the end: from 23 of 30 lines,
// 46 is too far. Scrolling by line stops once the last line is on row 23, hence 30 - 23 = 7.
// Paging back from 10 is held at 0, while 2 + 23 - 23 returns to 2.
INSTANTIATE_TEST_SUITE_P(
    Viewer, ScrollTest,
    ::testing::Values(
        ScrollCase{"TwentyThreeLinesStay",
                   23,
                   {Key::F4, Key::F3, Key::PgDn, Key::Right},
                   0},
        ScrollCase{"TwentyThreeLinesNoBack",
                   23,
                   {Key::F1, Key::F2, Key::PgUp, Key::Left},
                   0},
        ScrollCase{"ShortRecipe", 5, {Key::PgDn, Key::Right}, 0},
        ScrollCase{"ThirtyPageForward", 30, {Key::PgDn}, 23},
        ScrollCase{
            "ThirtyLastPageStays", 30, {Key::PgDn, Key::F4, Key::Right}, 23},
        ScrollCase{"ThirtyPageBack", 30, {Key::PgDn, Key::PgUp}, 0},
        ScrollCase{"PageBackFromTen", 30, repeat(Key::Right, 10, {Key::F1}), 0},
        ScrollCase{"LineForwardStopsAtEnd", 30, repeat(Key::F3, 9), 7},
        ScrollCase{"LineBack", 30, {Key::F3, Key::F3, Key::F3, Key::Left}, 2},
        ScrollCase{"LineForwardAfterPageForward", 60, {Key::F4, Key::F3}, 24},
        ScrollCase{"PageBackNotBelowZero",
                   60,
                   {Key::F3, Key::F3, Key::F4, Key::F1},
                   2}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ViewerTest, ThirtyLinesLastPageLeavesTheRestBlank) {
  load({30});
  pageForward(testProgram());
  for (int16_t row = 1; row <= 7; ++row)
    EXPECT_EQ(SB::row(row), line(0, 22 + row));
  // The raw cells are compared here, so the rows must really be filled with spaces over the first
  // page's text, in the normal attribute.
  for (int16_t row = 8; row <= 23; ++row)
    EXPECT_EQ(SB::rowRaw(row), std::string(80, ' '));
  EXPECT_EQ(SB::attrAt(0, 8), normalAttribute);
}

TEST_F(ViewerTest, LineScrollRedrawsOnlyTheNewLine) {
  load({30});
  // A mark on row 12 moves up with the scroll: only row 23 is drawn anew.
  scr_put_string(70, 12, "mark", &normalAttribute, 0);
  lineForward(testProgram());
  EXPECT_EQ(SB::cells(70, 11, 4), "mark");
  EXPECT_EQ(SB::row(23), line(0, 23));
  // The way back is the mirror image: the mark returns to row 12 and row 1 is the row that needs
  // drawing. A full redraw would have wiped the mark, which lies to the right of the recipe's
  // text.
  lineBack(testProgram());
  EXPECT_EQ(SB::cells(70, 12, 4), "mark");
  EXPECT_EQ(SB::row(1), line(0, 0));
  EXPECT_EQ(SB::row(23), line(0, 22));
}

// --- Moving among the selected recipes ---

struct MoveCase {
  // Recipe numbers here count from zero, but the ordinal counts from one and only over the
  // selected recipes, so the two drift apart as soon as something is deselected.
  const char* name;
  int recipes;
  std::vector<int> deselected;
  int16_t start;
  KeyCode key;
  int16_t recipe;
  int16_t ordinal;
};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class MoveTest : public ViewerTest,
                 public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTest, LandsOnTheExpectedRecipe) {
  const MoveCase& c = GetParam();
  // Nothing is shown until the flags are set, so the first display already uses the case's
  // selection.
  load(std::vector<int>(size_t(c.recipes), 2), false);
  for (int r : c.deselected)
    testIndex().selected[size_t(r)] = !testIndex().selected[size_t(r)];
  countSelected(testIndex());
  showRecipe(c.start);
  ASSERT_TRUE(runViewerKey(testProgram(), c.key));
  EXPECT_EQ(testIndex().currentRecipe, c.recipe);
  EXPECT_EQ(testIndex().currentOrdinal, c.ordinal);
  EXPECT_EQ(SB::row(1), line(c.recipe, 0));
  // The space after the number keeps "Recipe 1 " from matching the header of recipe 11.
  EXPECT_NE(SB::row(0).find("Recipe " + std::to_string(c.recipe) + " "),
            std::string::npos);
  // The third counter is the recipe's one-based number in the collection, hence the + 1; the
  // second is compared with the count held in the index.
  EXPECT_EQ(shownCounters(), counters(c.ordinal, testIndex().selectedCount,
                                      c.recipe + 1, c.recipes));
}

// Skips count ten selected recipes, not ten numbers. From 1 with 3 and 4 deselected, the tenth one
// ahead is 13, and the ordinal goes from 2 to 12. With fewer than ten in that direction the skip
// ends on the furthest: from 0 with 2, 5 and 6 deselected, it passes 1, 3 and 4 and lands on 7.
INSTANTIATE_TEST_SUITE_P(
    Viewer, MoveTest,
    ::testing::Values(
        MoveCase{"NextSkipsDeselected", 8, {1, 2}, 0, Key::CtrlF3, 3, 2},
        MoveCase{"NextByCtrlRight", 8, {}, 4, Key::CtrlRight, 5, 6},
        MoveCase{"NextAtLastStays", 8, {}, 7, Key::CtrlF3, 7, 8},
        MoveCase{"NextWithNoneAheadStays", 8, {6, 7}, 5, Key::CtrlF3, 5, 6},
        MoveCase{"PreviousSkipsDeselected", 8, {3, 4}, 5, Key::CtrlF2, 2, 3},
        MoveCase{"PreviousByCtrlLeft", 8, {}, 5, Key::CtrlLeft, 4, 5},
        MoveCase{"PreviousAtFirstStays", 8, {}, 0, Key::CtrlF2, 0, 1},
        MoveCase{
            "PreviousWithNoneBeforeStays", 8, {0, 1}, 2, Key::CtrlLeft, 2, 1},
        MoveCase{"SkipForwardFourAhead", 8, {2, 5, 6}, 0, Key::CtrlF4, 7, 5},
        MoveCase{"SkipForwardTen", 14, {}, 1, Key::CtrlPgDn, 11, 12},
        MoveCase{
            "SkipForwardPassesDeselected", 14, {3, 4}, 1, Key::CtrlF4, 13, 12},
        MoveCase{"SkipBackTen", 14, {}, 13, Key::CtrlF1, 3, 4},
        MoveCase{"SkipBackFewBehind", 8, {1}, 4, Key::CtrlPgUp, 0, 1},
        MoveCase{"SkipBackAtFirstStays", 8, {}, 0, Key::CtrlF1, 0, 1},
        MoveCase{"HomeFindsFirstSelected", 8, {0, 1}, 5, Key::Home, 2, 1},
        MoveCase{"EndFindsLastSelected", 8, {6, 7}, 1, Key::End, 5, 6}),
    [](const auto& test) { return std::string(test.param.name); });

// The ordinal must rise by the steps really made, not by a full ten. With 2 deselected, the
// recipes ahead of 0 are 1, 3, 4 and 5, so it goes from 1 to 5.
TEST_F(ViewerTest, SkipForwardWithFourAheadRaisesTheOrdinalByFour) {
  load({2, 2, 2, 2, 2, 2});
  deselect({2});
  skipForward(testProgram());
  EXPECT_EQ(testIndex().currentRecipe, 5);
  EXPECT_EQ(testIndex().currentOrdinal, 5);
}

TEST_F(ViewerTest, ANewRecipeStartsAtItsFirstLine) {
  load({30, 30});
  pageForward(testProgram());
  nextRecipe(testProgram());
  EXPECT_EQ(testProgram().viewer.firstShownLine, 0);
  EXPECT_EQ(SB::row(1), line(1, 0));
}

// --- Selection commands ---

TEST_F(ViewerTest, DeselectInTheMiddleMovesToTheNextSelected) {
  load({2, 2, 2, 2});
  deselect({2});
  showRecipe(1);
  // Recipes 0, 1 and 3 are selected and 1 has ordinal 2. Once it drops out, 3 takes over that
  // place, so the recipe changes but the ordinal stays 2.
  deselectCurrent(testProgram());
  EXPECT_EQ(testIndex().currentRecipe, 3);
  EXPECT_EQ(testIndex().currentOrdinal, 2);
  EXPECT_EQ(testIndex().selectedCount, 2);
  EXPECT_FALSE(isSelected(testIndex(), 1));
}

// With nothing selected after recipe 3, the view wraps to the first selected recipe instead of
// stepping back to 2. Recipes 1 and 2 remain, so the counters read ordinal 1, two selected, recipe
// number 2 of 4.
TEST_F(ViewerTest, DeselectTheLastSelectedGoesToTheFirst) {
  load({2, 2, 2, 2});
  deselect({0});
  showRecipe(3);
  ASSERT_TRUE(runViewerKey(testProgram(), Key::Del));
  EXPECT_EQ(testIndex().currentRecipe, 1);
  EXPECT_EQ(testIndex().currentOrdinal, 1);
  EXPECT_EQ(shownCounters(), counters(1, 2, 2, 4));
}

TEST_F(ViewerTest, DeselectTheOnlySelectedShowsTheMessage) {
  // Recipe 0 is longer than a page, so a scroll key that still used its lines would visibly change
  // the screen later in the test.
  load({30, 2, 2, 2});
  deselect({1, 2, 3});
  std::string header = SB::row(0);
  ASSERT_NE(header.find("Recipe 0"), std::string::npos);
  deselectCurrent(testProgram());
  EXPECT_EQ(SB::row(1), "***** No recipes selected *****");
  for (int16_t row = 2; row <= 23; ++row) EXPECT_EQ(SB::row(row), "");
  // With nothing selected the index comes to rest on the last recipe, so the counters show 4 of 4
  // beside a selected count of 0, and row 0 keeps the header of the recipe just removed.
  EXPECT_EQ(testIndex().currentRecipe, 3);
  EXPECT_EQ(shownCounters(), counters(1, 0, 4, 4));
  EXPECT_EQ(SB::row(0), header);

  // Nothing the recipe commands do changes the screen now, the scrolling
  // ones included (the display lines of the recipe shown before are gone).
  std::string screen = SB::screenText();
  // The result of runViewerKey() is left unchecked on purpose in this loop: only the screen and
  // the current recipe have to stay as they were.
  for (KeyCode k :
       {Key::Del, Key::Home, Key::End, Key::CtrlF3, Key::CtrlF2, Key::CtrlF4,
        Key::CtrlF1, Key::PgDn, Key::Right, Key::PgUp, Key::Left}) {
    runViewerKey(testProgram(), k);
    EXPECT_EQ(SB::screenText(), screen) << "key " << k;
    EXPECT_EQ(testIndex().currentRecipe, 3);
  }

  // Selecting everything from the empty state has to draw again, because the message is on the
  // screen: the view goes to the first recipe.
  ASSERT_TRUE(runViewerKey(testProgram(), Key::CtrlA));
  EXPECT_EQ(testIndex().currentRecipe, 0);
  EXPECT_EQ(testIndex().selectedCount, 4);
  EXPECT_EQ(SB::row(1), line(0, 0));
  EXPECT_EQ(shownCounters(), counters(1, 4, 1, 4));
}

TEST_F(ViewerTest, SelectAllWhileShowingARecipeOnlyRewritesTheCounters) {
  load({30, 2, 2});
  deselect({0, 1});
  // Only recipe 2 is selected, so its ordinal is 1. Selecting all puts 0 and 1 in front of it and
  // makes the ordinal 3 without changing the recipe. The mark on row 5 lies below its two lines
  // and would be lost in a redraw.
  showRecipe(2);
  scr_put_string(40, 5, "kept", &normalAttribute, 0);
  selectAll(testProgram());
  EXPECT_EQ(testIndex().currentRecipe, 2);
  EXPECT_EQ(testIndex().currentOrdinal, 3);
  EXPECT_EQ(SB::cells(40, 5, 4), "kept");
  EXPECT_EQ(shownCounters(), counters(3, 3, 3, 3));
}

// --- No recipes at all ---

// A collection without recipes: the Wait tag is taken down, the counters
// and the free memory are shown, row 0 and the viewport are blank but for
// the message, and nothing changes that afterwards.
TEST_F(ViewerTest, AnEmptyCollectionSaysSoAndShowsItsCounters) {
  // Old content is put on the header row and in the viewport first, so that blank rows afterwards
  // prove they were cleared.
  scr_put_string(0, 0, " old header", &ScreenAttributes.titleAttribute, 0);
  scr_put_string(0, 5, "mask picture", &normalAttribute, 0);
  setActivityTag(ActivityTag::Wait);
  load({});
  auto expectEmpty = [](const std::string& when) {
    EXPECT_EQ(SB::row(0), "") << when;
    // Row 0 loses its text but keeps the title colour across its width.
    EXPECT_EQ(SB::attrAt(40, 0), ScreenAttributes.titleAttribute) << when;
    EXPECT_EQ(SB::row(1), "***** No recipes in this file *****") << when;
    for (int16_t r = 2; r <= 23; ++r) EXPECT_EQ(SB::row(r), "") << when;
    EXPECT_EQ(shownCounters(), counters(0, 0, 0, 0)) << when;
    // The amount of free memory varies from run to run, so the check asks only for some digit in
    // columns 15 to 21.
    EXPECT_NE(SB::cells(15, 24, 7).find_first_of("0123456789"),
              std::string::npos)
        << when << ": the free memory";
  };
  expectEmpty("first display");
  std::string screen = SB::screenText();
  for (KeyCode k : {Key::Home, Key::End, Key::Del, Key::CtrlA, Key::CtrlF1,
                    Key::CtrlF2, Key::CtrlF3, Key::CtrlF4, Key::PgDn, Key::PgUp,
                    Key::Right, Key::Left}) {
    runViewerKey(testProgram(), k);
    EXPECT_EQ(SB::screenText(), screen) << "key " << k;
  }
  // A redraw (as the Options menu makes on leaving) shows the same.
  scr_put_string(0, 5, "menu", &normalAttribute, 0);
  drawViewport(testProgram());
  expectEmpty("redrawn");
}

// --- Drawing rendered rows ---

TEST_F(ViewerTest, DrawDisplayLineSwitchesAttributesAndStopsAtColumnEighty) {
  // The byte 0x1B and the attribute byte after it take no cell. The literal is split because a hex
  // escape swallows every hex digit that follows: "\x1Eb" would be read as one escape.
  std::string text =
      "a\x1B\x1E"
      "b\x1B\x70"
      "c";
  drawDisplayLine(0, 3, text.c_str());
  EXPECT_EQ(SB::row(3), "abc");
  // Text ahead of the first switch is drawn in 0x07.
  EXPECT_EQ(SB::attrAt(0, 3), 0x07);
  EXPECT_EQ(SB::attrAt(1, 3), 0x1E);
  EXPECT_EQ(SB::attrAt(2, 3), 0x70);

  // The 79 x's fill columns 0 to 78 and y takes column 79, already in the second attribute. The z
  // has no cell left and must be dropped, not wrapped to row 5. The switch bytes do not count
  // towards the 80.
  std::string wide = "\x1B\x0F" + std::string(79, 'x') + "\x1B\x0E" + "yz";
  drawDisplayLine(0, 4, wide.c_str());
  EXPECT_EQ(SB::row(4), std::string(79, 'x') + "y");
  EXPECT_EQ(SB::attrAt(79, 4), 0x0E);
  EXPECT_EQ(SB::row(5), "");
}

// --- The main loop: keys and the mouse zones of row 24 ---

TEST_F(ViewerTest, MainLoopRunsKeysUntilExit) {
  load({60, 2, 2});
  // The checks passed to then() run between the inputs around them, while the loop is still going,
  // so each sees the state the preceding keys left behind.
  script()
      .key(Key::PgDn)
      .then([] { EXPECT_EQ(testProgram().viewer.firstShownLine, 23); })
      .key(Key::F3)
      .then([] { EXPECT_EQ(testProgram().viewer.firstShownLine, 24); })
      // Keys without a binding change nothing (Up, Down and q have one).
      .key(Key::Esc)
      .key(Key::Ins)
      .key('x')
      .then([] { EXPECT_EQ(testProgram().viewer.firstShownLine, 24); })
      .key(Key::CtrlF3)
      .then([] { EXPECT_EQ(testIndex().currentRecipe, 1); })
      .key(Key::CtrlX);
  runMainLoop(testProgram());
  EXPECT_TRUE(testProgram().viewer.exitRequested);
  // Nothing left pending shows that the loop took every scripted step and did not stop early.
  EXPECT_EQ(script().pending(), 0u);
}

TEST_F(ViewerTest, F8EndsTheLoop) {
  load({2});
  script().key(Key::F8);
  runMainLoop(testProgram());
  EXPECT_EQ(script().pending(), 0u);
}

// Columns count from zero, and button 0 is the left one and 1 the right. The last two fields give
// the view expected after the click.
struct ZoneCase {
  const char* name;
  int16_t column;
  int16_t button;
  int32_t firstShown;
  int16_t recipe;
};
void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.name; }

class ZoneTest : public ViewerTest,
                 public ::testing::WithParamInterface<ZoneCase> {};

// Starting on recipe 12 of 25 at line 30 of 60, one click in a zone.
TEST_P(ZoneTest, RunsTheZoneCommand) {
  const ZoneCase& c = GetParam();
  load(std::vector<int>(25, 60), false);
  useMouse();
  showRecipe(12);
  for (int i = 0; i < 30; ++i) lineForward(testProgram());
  // The empty step stands between the click and the key that ends the loop.
  script().click(c.column, 24, c.button).then([] {}).key(Key::CtrlX);
  runMainLoop(testProgram());
  EXPECT_EQ(testProgram().viewer.firstShownLine, c.firstShown);
  EXPECT_EQ(testIndex().currentRecipe, c.recipe);
}

INSTANTIATE_TEST_SUITE_P(
    Viewer, ZoneTest,
    ::testing::Values(ZoneCase{"PageBackLeft", 23, 0, 7, 12},
                      ZoneCase{"PageBackRightEdge", 25, 0, 7, 12},
                      ZoneCase{"SkipBackRight", 24, 1, 0, 2},
                      ZoneCase{"LineBackLeft", 27, 0, 29, 12},
                      ZoneCase{"PreviousRight", 29, 1, 0, 11},
                      ZoneCase{"LineForwardLeft", 31, 0, 31, 12},
                      ZoneCase{"NextRight", 33, 1, 0, 13},
                      ZoneCase{"PageForwardLeft", 35, 0, 53, 12},
                      ZoneCase{"SkipForwardRight", 37, 1, 0, 22},
                      ZoneCase{"GapAfterFirst", 26, 0, 30, 12},
                      ZoneCase{"GapAfterSecond", 30, 1, 30, 12},
                      ZoneCase{"GapAfterThird", 34, 0, 30, 12},
                      ZoneCase{"GapMiddle", 40, 0, 30, 12},
                      ZoneCase{"GapMiddleRight", 42, 1, 30, 12},
                      ZoneCase{"GapBeforeOptions", 46, 0, 30, 12},
                      ZoneCase{"GapBeforeHelp", 50, 0, 30, 12},
                      ZoneCase{"GapBeforeExit", 54, 1, 30, 12}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ViewerTest, ThreeQuickClicksOnPageForwardMoveOnePage) {
  load({100});
  useMouse();
  script().clicks(36, 24, 3).then([] {}).key(Key::CtrlX);
  runMainLoop(testProgram());
  EXPECT_EQ(testProgram().viewer.firstShownLine, 23);
}

TEST_F(ViewerTest, ExitZoneEndsTheLoopWithEitherButton) {
  for (int16_t button : {int16_t{0}, int16_t{1}}) {
    load({2});
    useMouse();
    script().click(56, 24, button);
    runMainLoop(testProgram());
    EXPECT_TRUE(testProgram().viewer.exitRequested);
    EXPECT_EQ(script().pending(), 0u);
    // The second pass loads into the same shared collection, so the file is closed and the
    // collection released before the next load().
    testCollection().file.close();
    releaseCollection(testCollection());
  }
}

TEST_F(ViewerTest, HelpZoneShowsTheViewerHelpAndRestores) {
  std::string dir = temporaryDirectory();
  writeFile(dir, "CUISINOR.H1", "viewer help\n");
  // The help text is looked up in the data directory, so the setting has to point at the temporary
  // one before help is opened.
  testProgram().settings.dataDirectory = dir;
  load({30});
  useMouse();
  // The reference is taken once the recipe is shown, and both ways into help, the zone and F7,
  // must return to it. The key that closes the help is used up there.
  std::string screen = SB::screenText();
  script()
      .click(52, 24, 1)
      .then([] { EXPECT_EQ(SB::row(1), "viewer help"); })
      .key('x')
      .then([&] { EXPECT_EQ(SB::screenText(), screen); })
      .key(Key::F7)
      .then([] { EXPECT_EQ(SB::row(1), "viewer help"); })
      .key(Key::Enter)
      .then([&] { EXPECT_EQ(SB::screenText(), screen); })
      .key(Key::CtrlX);
  runMainLoop(testProgram());
  EXPECT_EQ(script().pending(), 0u);
}

TEST_F(ViewerTest, WithoutTheMouseClicksAreNotPolled) {
  load({100});
  ms_stop_using();
  script().click(36, 24).then([] {}).key(Key::CtrlX);
  runMainLoop(testProgram());
  EXPECT_EQ(testProgram().viewer.firstShownLine, 0);
}

}  // namespace
