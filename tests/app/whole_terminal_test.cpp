// The whole terminal: the viewer, the screen mask and the help on a page
// taller than 25 rows, a resize while the viewer runs, the reader's keys
// and the wheel, and finding text in the rows shown.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "app/find.h"
#include "app/viewer.h"
#include "collection/recipe_index.h"
#include "console/backend.h"
#include "console/display_line.h"
#include "console/keyboard.h"
#include "console/mouse.h"
#include "console/video.h"
#include "format/layout.h"
#include "format/render.h"
#include "menus/find_field.h"
#include "screen/help.h"
#include "screen/screen_attributes.h"
#include "screen/screen_mask.h"
#include "screen/settings.h"
#include "screen/status_line.h"
#include "tests/app/recipe_fixture.h"
#include "tests/support/harness.h"

namespace {

using SB = ScriptedBackend;

std::string line(int recipe, int row) {
  return "line " + std::to_string(recipe) + "." + std::to_string(row);
}

// The cells of the page: characters and attributes.
std::vector<uint8_t> pageCells() {
  return std::vector<uint8_t>(activeSegment(),
                              activeSegment() + scr_image_bytes());
}

class WholeTerminalTest : public ScreenTest {
 protected:
  // The scripted terminal with rows rows in place of the harness's 25.
  void useRows(int16_t rows) {
    console_set_backend(nullptr);
    backend = std::make_unique<ScriptedBackend>(3, true, rows);
    console_set_backend(backend.get());
  }
  void loadText(const std::string& text) {
    std::string path = writeFile(temporaryDirectory(), "c.rcp", text);
    ASSERT_TRUE(testCollection().file.open(path.c_str()));
    testCollection().name = path;
    scanCollection(testCollection(), testProgress());
    firstRecipe(testProgram());
  }
  void load(const std::vector<int>& rows) { loadText(recipeSource(rows)); }
  void useMouse() {
    ms_reset();
    ASSERT_TRUE(ms_in_use());
    ms_preset(1);
  }
  // Rows 1 .. rows of the page show the lines of recipe 0 from first on.
  void expectLines(int first, int lineCount, int16_t rows) {
    for (int16_t row = 1; row <= rows; ++row) {
      int n = first + row - 1;
      EXPECT_EQ(SB::row(row), n < lineCount ? line(0, n) : "") << "row " << row;
    }
  }
  static std::string countersOn(int16_t row) { return SB::cells(61, row, 19); }
  static std::string counters(int ordinal, int selected, int current,
                              int count) {
    char text[32];
    std::snprintf(text, sizeof text, "%4d\xB3%4d\xB3%4d\xB3%4d", ordinal,
                  selected, current, count);
    return text;
  }
};

// --- A taller page ---

TEST_F(WholeTerminalTest, FortyRowsShowThirtyEightLinesAndPageByThem) {
  useRows(40);
  load({100, 3});
  EXPECT_EQ(viewportRows(), 38);
  expectLines(0, 100, 38);
  EXPECT_EQ(countersOn(39), counters(1, 2, 1, 2));
  pageForward(testProgram());
  EXPECT_EQ(testProgram().viewer.firstShownLine, 38);
  expectLines(38, 100, 38);
  pageForward(testProgram());
  pageForward(testProgram());  // 76 + 38 passes the end: stays
  EXPECT_EQ(testProgram().viewer.firstShownLine, 76);
  expectLines(76, 100, 38);  // the last page leaves the rest blank
  pageBack(testProgram());
  EXPECT_EQ(testProgram().viewer.firstShownLine, 38);
  lineForward(testProgram());
  expectLines(39, 100, 38);
  lineBack(testProgram());
  lineBack(testProgram());
  expectLines(37, 100, 38);
}

TEST_F(WholeTerminalTest, TheZonesAreOnTheLastRow) {
  useRows(40);
  load({100});
  useMouse();
  script()
      .click(36, 39)  // page forward
      .then([] { EXPECT_EQ(testProgram().viewer.firstShownLine, 38); })
      .click(36, 24)  // row 24 is a recipe row now: nothing
      .click(32, 39, 0)
      .then([] { EXPECT_EQ(testProgram().viewer.firstShownLine, 39); })
      .click(56, 39, 1);
  runMainLoop(testProgram());
  EXPECT_TRUE(testProgram().viewer.exitRequested);
  EXPECT_EQ(script().pending(), 0u);
}

TEST_F(WholeTerminalTest, TheMaskAndTheHelpFillTheWorkingArea) {
  useRows(40);
  testProgram().settings.dataDirectory = binaryPath("data");
  ASSERT_EQ(loadScreenMask(testProgram().settings), 0);
  // The labels of the zones on the last row, the working area blank.
  EXPECT_NE(SB::cells(23, 39, 35), std::string(35, ' '));
  EXPECT_EQ(SB::cells(23, 24, 35), std::string(35, ' '));
  for (int16_t row = 1; row < 39; ++row)
    EXPECT_EQ(SB::attrAt(40, row), normalAttribute) << row;

  std::string dir = temporaryDirectory();
  std::string text;
  for (int i = 0; i < 50; ++i) text += "help " + std::to_string(i) + "\n";
  writeFile(dir, "CUISINOR.H1", text);
  const std::vector<uint8_t> before = pageCells();
  script()
      .then([] {
        EXPECT_EQ(SB::row(1), "help 0");
        EXPECT_EQ(SB::row(38), "help 37");
        EXPECT_NE(SB::cells(23, 39, 35), std::string(35, ' '));
      })
      .key('x');
  showHelpFile(dir, "1");
  EXPECT_EQ(pageCells(), before);
}

TEST_F(WholeTerminalTest, AResizeUnderTheHelpPutsThePageBackInTheNewSize) {
  std::string dir = temporaryDirectory();
  writeFile(dir, "CUISINOR.H1", "help\n");
  load({60});
  showStatusNotice(" status");
  script()
      .resize(40)
      .then([] {
        EXPECT_EQ(SB::row(1), "help");
        EXPECT_EQ(SB::cells(0, 39, 7), " status");
      })
      .key('x');
  showHelpFile(dir, "1");
  // The recipe's rows above the old status row, the status row at the
  // bottom; the viewer draws the rest when it sees the new size.
  EXPECT_EQ(SB::row(1), line(0, 0));
  EXPECT_EQ(SB::row(23), line(0, 22));
  EXPECT_EQ(SB::row(24), "");
  EXPECT_EQ(SB::cells(0, 39, 7), " status");
}

// --- Resizing while the viewer runs ---

TEST_F(WholeTerminalTest, AResizeRedrawsTheRecipeFromTheSameLine) {
  load({100, 5});
  useMouse();
  for (int i = 0; i < 10; ++i) lineForward(testProgram());
  const std::vector<uint8_t> before = pageCells();
  script()
      .resize(40)
      .then([&] {
        EXPECT_EQ(testProgram().viewer.firstShownLine, 10);
        expectLines(10, 100, 38);
        EXPECT_EQ(countersOn(39), counters(1, 2, 1, 2));
        EXPECT_EQ(MouseDriver.y / 8, 39);  // the pointer on the status row
      })
      .key(Key::PgDn)
      .then([] { EXPECT_EQ(testProgram().viewer.firstShownLine, 48); })
      .key(Key::PgUp)
      .resize(25)
      .then([&] {
        // Back at 80 x 25 the screen is as it was, cell for cell.
        EXPECT_EQ(pageCells(), before);
        EXPECT_EQ(MouseDriver.y / 8, 24);
      })
      .key(Key::CtrlX);
  runMainLoop(testProgram());
  EXPECT_EQ(script().pending(), 0u);
}

// --- The reader's keys and the wheel ---

struct ReaderKeyCase {
  const char* name;
  std::vector<KeyCode> keys;
  int32_t firstShown;
  RecipeNumber recipe;
  bool exits = false;
};
void PrintTo(const ReaderKeyCase& c, std::ostream* os) { *os << c.name; }

class ReaderKeyTest : public WholeTerminalTest,
                      public ::testing::WithParamInterface<ReaderKeyCase> {};

// From recipe 2 of 5 (60 lines each) at line 30.
TEST_P(ReaderKeyTest, DoesWhatItSays) {
  const ReaderKeyCase& c = GetParam();
  load({60, 60, 60, 60, 60});
  testIndex().currentRecipe = 2;
  testIndex().currentOrdinal = 3;
  showCurrentRecipe(testProgram());
  for (int i = 0; i < 30; ++i) lineForward(testProgram());
  for (KeyCode k : c.keys) script().key(k);
  if (!c.exits) script().key(Key::CtrlX);
  runMainLoop(testProgram());
  EXPECT_EQ(script().pending(), 0u);
  EXPECT_EQ(testProgram().viewer.firstShownLine, c.firstShown);
  EXPECT_EQ(testIndex().currentRecipe, c.recipe);
  EXPECT_EQ(testIndex().currentOrdinal, c.recipe + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Viewer, ReaderKeyTest,
    ::testing::Values(
        ReaderKeyCase{"UpScrollsALineBack", {Key::Up}, 29, 2},
        ReaderKeyCase{"DownScrollsALineOn", {Key::Down, Key::Down}, 32, 2},
        ReaderKeyCase{"DownStopsAtTheLastPage",
                      std::vector<KeyCode>(9, Key::Down), 37, 2},
        ReaderKeyCase{"SpacePagesOn", {' '}, 53, 2},
        ReaderKeyCase{"BPagesBack", {'b'}, 7, 2},
        ReaderKeyCase{"LowerGGoesToTheFirstRecipe", {'g'}, 0, 0},
        ReaderKeyCase{"CapitalGGoesToTheLastRecipe", {'G'}, 0, 4},
        ReaderKeyCase{"QLeaves", {'q'}, 30, 2, true},
        ReaderKeyCase{"EscIsNoKeyOfTheViewer", {Key::Esc}, 30, 2}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(WholeTerminalTest, AWheelNotchScrollsThreeLines) {
  load({60, 60});
  useMouse();
  script()
      .wheel(1)
      .then([] { EXPECT_EQ(testProgram().viewer.firstShownLine, 3); })
      .wheel(3)
      .then([] { EXPECT_EQ(testProgram().viewer.firstShownLine, 12); })
      .wheel(-2)
      .then([this] {
        EXPECT_EQ(testProgram().viewer.firstShownLine, 6);
        expectLines(6, 60, 23);
      })
      .wheel(-5)  // no further than the first line
      .then([] { EXPECT_EQ(testProgram().viewer.firstShownLine, 0); })
      .wheel(20)  // no further than the last page, in the same recipe
      .then([] {
        EXPECT_EQ(testProgram().viewer.firstShownLine, 37);
        EXPECT_EQ(testIndex().currentRecipe, 0);
      })
      .key(Key::CtrlX);
  runMainLoop(testProgram());
  EXPECT_EQ(script().pending(), 0u);
}

// --- Finding text ---

// Three recipes: the text on rows 1 and 4 of the first, on row 2 of the
// second (deselected in the tests that say so), twice on row 0 of the
// third.
const char FindCollection[] =
    ".RH \"s\" first D \"1 Jan 24\"\n.nf\n"
    "apples\nCHOCOLATE cake\npears\nplums\nwhite chocolate\n"
    ".RH \"s\" second D \"1 Jan 24\"\n.nf\n"
    "bread\nbutter\nchocolate spread\n"
    ".RH \"s\" third D \"1 Jan 24\"\n.nf\n"
    "Chocolate and more chocolate\nthe end\n";

class FindTest : public WholeTerminalTest {
 protected:
  // The rows of the recipe shown, from its first line (the layout's own
  // count: the first row of a recipe is its title row).
  static int32_t top() { return testProgram().viewer.firstShownLine; }
  static RecipeNumber recipe() { return testIndex().currentRecipe; }
  // The cells of row 1 in the highlight, as a string of '^' and ' '.
  static std::string highlighted() {
    std::string marks;
    for (int16_t col = 0; col < ScreenColumns; ++col)
      marks +=
          SB::attrAt(col, 1) == ScreenAttributes.titleAttribute ? '^' : ' ';
    marks.erase(marks.find_last_not_of(' ') + 1);
    return marks;
  }
  // The display line of recipe r whose text is shown, found by laying it
  // out (the test's own reading of the rows).
  static int32_t lineOf(RecipeNumber r, const std::string& text) {
    DisplayLineTableState table;
    createDisplayLineTable(table);
    HeaderLineText header;
    layoutRecipe(testCollection(), r, table, header);
    int32_t found = -1;
    std::string out;
    for (int32_t i = 0; i < table.displayLineCount && found < 0; ++i) {
      renderDisplayLine(testCollection().file, table, i,
                        screenRenderOptions(testProgram().settings), out);
      if (shownCharacters(out.c_str()) == text) found = i;
    }
    releaseDisplayLineTable(table);
    return found;
  }
};

TEST_F(FindTest, SlashFindsTheNextRowAndNAndCapitalNGoOnAndBack) {
  loadText(FindCollection);
  const int32_t cake = lineOf(0, "CHOCOLATE cake");
  const int32_t white = lineOf(0, "white chocolate");
  const int32_t spread = lineOf(1, "chocolate spread");
  const int32_t more = lineOf(2, "Chocolate and more chocolate");
  ASSERT_GE(cake, 0);
  ASSERT_GT(white, cake);
  script()
      .key('/')
      .then([] { EXPECT_EQ(SB::cells(0, 24, 7), " Find: "); })
      .text("chocolate")
      .then([] { EXPECT_EQ(SB::cells(7, 24, 9), "chocolate"); })
      .key(Key::Enter)
      .then([&] {
        EXPECT_EQ(recipe(), 0);
        EXPECT_EQ(top(), cake);
        EXPECT_EQ(SB::row(1), "CHOCOLATE cake");
        EXPECT_EQ(highlighted(), "^^^^^^^^^");
        // The status row is back, with the counters.
        EXPECT_EQ(countersOn(24), counters(1, 3, 1, 3));
      })
      .key('n')
      .then([&] {
        EXPECT_EQ(top(), white);
        EXPECT_EQ(highlighted(), "      ^^^^^^^^^");
      })
      .key('n')
      .then([&] {
        EXPECT_EQ(recipe(), 1);
        EXPECT_EQ(top(), spread);
        EXPECT_EQ(countersOn(24), counters(2, 3, 2, 3));
      })
      .key('n')
      .then([&] {
        EXPECT_EQ(recipe(), 2);
        EXPECT_EQ(top(), more);
        EXPECT_EQ(highlighted(), "^^^^^^^^^          ^^^^^^^^^");
        // The header row is the recipe's.
        EXPECT_NE(SB::row(0).find("third"), std::string::npos);
      })
      .key('n')
      .then([&] {
        // Nowhere after it: the view stays, the status row says so.
        EXPECT_EQ(recipe(), 2);
        EXPECT_EQ(top(), more);
        EXPECT_EQ(SB::cells(0, 24, 10), NotFoundNotice);
        EXPECT_EQ(countersOn(24), counters(3, 3, 3, 3));
      })
      .key('N')
      .then([&] {
        EXPECT_EQ(recipe(), 1);
        EXPECT_EQ(top(), spread);
        EXPECT_EQ(SB::cells(0, 24, 10), std::string(10, ' '));
      })
      .key('N')
      .key('N')
      .then([&] {
        EXPECT_EQ(recipe(), 0);
        EXPECT_EQ(top(), cake);
        EXPECT_EQ(testIndex().currentOrdinal, 1);
      })
      .key(Key::CtrlX);
  runMainLoop(testProgram());
  EXPECT_EQ(script().pending(), 0u);
}

TEST_F(FindTest, DeselectedRecipesAreLeftOutAndATextNowhereSaysSo) {
  loadText(FindCollection);
  testIndex().selected[1] = false;
  countSelected(testIndex());
  const std::vector<uint8_t> atStart = pageCells();
  script()
      .key('/')
      .text("spread")
      .key(Key::Enter)
      .then([&] {
        EXPECT_EQ(recipe(), 0);
        EXPECT_EQ(top(), 0);
        EXPECT_EQ(SB::cells(0, 24, 10), NotFoundNotice);
      })
      .key('/')
      .text("MORE choc")
      .key(Key::Enter)
      .then([] {
        EXPECT_EQ(recipe(), 2);
        EXPECT_EQ(testIndex().currentOrdinal, 2);
        EXPECT_EQ(highlighted(), "              ^^^^^^^^^");
      })
      .key(Key::CtrlX);
  runMainLoop(testProgram());
  EXPECT_EQ(script().pending(), 0u);
}

TEST_F(FindTest, EscLeavesTheFieldAndPutsTheStatusRowBack) {
  loadText(FindCollection);
  useMouse();
  const std::vector<uint8_t> before = pageCells();
  script()
      .key('/')
      .text("cake")
      .key(Key::Backspace)
      .then([] { EXPECT_EQ(SB::cells(7, 24, 4), "cak "); })
      .click(36, 24)  // made while the field is open: dropped
      .key(Key::Esc)
      .then([&] {
        EXPECT_EQ(pageCells(), before);
        EXPECT_EQ(top(), 0);
      })
      .key('n')  // nothing was found yet: nothing to find again
      .then([&] { EXPECT_EQ(pageCells(), before); })
      .key(Key::CtrlX);
  runMainLoop(testProgram());
  EXPECT_EQ(script().pending(), 0u);
}

TEST_F(FindTest, TheFieldFollowsAResizeToTheNewStatusRow) {
  loadText(FindCollection);
  script()
      .key('/')
      .text("pear")
      .resize(30)
      .key('s')
      .then([] {
        EXPECT_EQ(SB::cells(0, 29, 12), " Find: pears");
        EXPECT_EQ(SB::cells(0, 24, 12), std::string(12, ' '));
      })
      .key(Key::Enter)
      .then([] {
        EXPECT_EQ(SB::row(1), "pears");
        EXPECT_EQ(countersOn(29), counters(1, 3, 1, 3));
      })
      .key(Key::CtrlX);
  runMainLoop(testProgram());
  EXPECT_EQ(script().pending(), 0u);
}

// On the shared corpus: "/chocolate" and three times "n" visit the first
// four rows that show the word, in the order of the recipes and their rows,
// as the test finds them by laying out every recipe itself.
TEST_F(FindTest, OnTheCorpusTheFirstFourPlacesInOrder) {
  const std::string corpus = corpusCollection();
  if (corpus.empty()) GTEST_SKIP() << "the shared corpus is absent";
  ASSERT_TRUE(testCollection().file.open(corpus.c_str()));
  testCollection().name = corpus;
  scanCollection(testCollection(), testProgress());
  firstRecipe(testProgram());

  struct Place {
    RecipeNumber recipe;
    int32_t line;
    bool operator==(const Place&) const = default;
  };
  std::vector<Place> expected;
  DisplayLineTableState table;
  createDisplayLineTable(table);
  std::string out;
  for (RecipeNumber r = 0; r < testIndex().recipeCount && expected.size() < 4;
       ++r) {
    HeaderLineText header;
    ASSERT_TRUE(layoutRecipe(testCollection(), r, table, header));
    for (int32_t i = r == 0 ? 1 : 0;
         i < table.displayLineCount && expected.size() < 4; ++i) {
      renderDisplayLine(testCollection().file, table, i,
                        screenRenderOptions(testProgram().settings), out);
      std::string shown = shownCharacters(out.c_str());
      for (char& c : shown)
        c = char(std::toupper(static_cast<unsigned char>(c)));
      if (shown.find("CHOCOLATE") != std::string::npos)
        expected.push_back({r, i});
    }
  }
  releaseDisplayLineTable(table);
  ASSERT_EQ(expected.size(), 4u);

  std::vector<Place> visited;
  auto note = [&] {
    visited.push_back({recipe(), top()});
    EXPECT_NE(highlighted(), "") << visited.size();
  };
  script().key('/').text("chocolate").key(Key::Enter).then(note);
  for (int i = 0; i < 3; ++i) script().key('n').then(note);
  script().key('/').text("xylophonequartz").key(Key::Enter).then([] {
    EXPECT_EQ(SB::cells(0, 24, 10), NotFoundNotice);
  });
  script().key(Key::CtrlX);
  runMainLoop(testProgram());
  EXPECT_EQ(visited, expected);
}

}  // namespace
