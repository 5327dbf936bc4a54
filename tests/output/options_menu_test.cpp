// The Options menu on the scripted console: its layout, the two settings,
// the way to the Output Options menu and the load dialog.
#include "menus/options_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/viewer.h"
#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "console/keyboard.h"
#include "console/mouse.h"
#include "console/scripted.h"
#include "format/layout.h"
#include "menus/output_menu.h"
#include "output/output_functions.h"
#include "screen/recipe_header.h"
#include "screen/screen_attributes.h"
#include "screen/settings.h"
#include "tests/output/output_support.h"

namespace {

using S = ScriptedBackend;

std::string underscores(size_t n) { return std::string(n, '_'); }

class OptionsMenu : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    layoutRecipeOnScreen(testCollection(), testIndex().currentRecipe);
  }
  // Whether the viewport shows the fixture's first recipe.
  bool recipeShown() {
    return S::screenText().find("ZUCCHINI BREAD") != std::string::npos;
  }
};

TEST_F(OptionsMenu, OpensOnExitAndEnterLeavesAtOnce) {
  ms_stop_using();
  script()
      .then([] {
        EXPECT_EQ(S::cells(34, 3, 11), "\xB5 Options \xC6");
        EXPECT_EQ(S::cells(14, 4, 52),
                  "Imperial/metric" + underscores(29) + "IMPERIAL");
        EXPECT_EQ(S::cells(14, 5, 52), "Ansi/text" + underscores(39) + "ANSI");
        EXPECT_EQ(S::cells(14, 6, 52),
                  "Load recipe file" + underscores(26) + "OUTPUT.RCP");
        EXPECT_EQ(S::cells(14, 7, 14), "Output recipe ");
        EXPECT_EQ(S::cells(14, 8, 15), "Exit from menu ");
        EXPECT_EQ(S::charAt(12, 8), 0x10);
        EXPECT_EQ(S::attrAt(12, 8), pointerAttribute);
        EXPECT_EQ(S::attrAt(40, 6), menuAttribute);
        EXPECT_EQ(S::charAt(10, 3), 0xC9);
        EXPECT_EQ(S::charAt(69, 9), 0xBC);
        EXPECT_EQ(S::row(1), "") << "rows 1-23 are cleared around the box";
      })
      .key(Key::Enter);
  runViewerKey(testProgram(), Key::F6);  // the viewer's ShowOptions
  EXPECT_TRUE(recipeShown());
}

TEST_F(OptionsMenu, UnitsRowTwiceReturnsToTheFirstValue) {
  script()
      .keys({Key::Up, Key::Up, Key::Up, Key::Up, Key::Enter})
      .then([] {
        EXPECT_EQ(S::cells(58, 4, 8), "__METRIC");
        EXPECT_EQ(testProgram().settings.metric, 1);
      })
      .key(Key::Enter)
      .then([] {
        EXPECT_EQ(S::cells(58, 4, 8), "IMPERIAL");
        EXPECT_EQ(testProgram().settings.metric, 0);
      })
      .keys({Key::Down, Key::Down, Key::Down, Key::Down, Key::Enter});
  runViewerKey(testProgram(), Key::F6);  // the viewer's ShowOptions
  EXPECT_TRUE(recipeShown());
}

TEST_F(OptionsMenu, UnitsChangedByMouseShowInTheRedrawnRecipe) {
  // Clicks anywhere on an item row count; the mouse stays on the pointer
  // column.
  script()
      .click(12, 4)
      .then([] { EXPECT_EQ(S::cells(58, 4, 8), "__METRIC"); })
      .click(30, 8);
  runViewerKey(testProgram(), Key::F6);  // the viewer's ShowOptions
  EXPECT_EQ(testProgram().settings.metric, 1);
  EXPECT_NE(S::screenText().find("300 g"), std::string::npos);
}

struct ScreenKind {
  uint8_t colourScreen;
  OutputStyle ansiStyle;
};

class OptionsMenuStyle : public OptionsMenu,
                         public ::testing::WithParamInterface<ScreenKind> {};

TEST_P(OptionsMenuStyle, AnsiRowSwitchesBetweenTextAndTheScreenStyle) {
  testProgram().settings.colourScreen = GetParam().colourScreen;
  testProgram().settings.outputStyle = GetParam().ansiStyle;
  OutputStyle ansi = GetParam().ansiStyle;
  script()
      .keys({Key::Up, Key::Up, Key::Up, Key::Enter})
      .then([] {
        EXPECT_EQ(S::cells(58, 5, 8), "____TEXT");
        EXPECT_EQ(testProgram().settings.outputStyle, OutputStyle::Text);
      })
      .key(Key::Enter)
      .then([ansi] {
        EXPECT_EQ(S::cells(58, 5, 8), "____ANSI");
        EXPECT_EQ(testProgram().settings.outputStyle, ansi);
      })
      .keys({Key::Down, Key::Down, Key::Down, Key::Enter});
  runViewerKey(testProgram(), Key::F6);  // the viewer's ShowOptions
}

INSTANTIATE_TEST_SUITE_P(
    ColourAndMonochrome, OptionsMenuStyle,
    ::testing::Values(ScreenKind{1, OutputStyle::Colour},
                      ScreenKind{0, OutputStyle::Monochrome}),
    [](const auto& test) {
      return std::string(test.param.colourScreen ? "Colour" : "Monochrome");
    });

TEST_F(OptionsMenu, OutputRecipeReturnsStraightToTheRecipe) {
  script()
      .keys({Key::Up, Key::Enter})
      .then([] {
        EXPECT_EQ(S::cells(30, 3, 18), "\xB5 Output Options \xC6");
        EXPECT_EQ(S::row(6).find("Load recipe file"), std::string::npos);
      })
      .key(Key::Enter);  // the Output Options menu's exit row
  // No further key: a redrawn Options menu would wait for one.
  runViewerKey(testProgram(), Key::F6);  // the viewer's ShowOptions
  EXPECT_TRUE(recipeShown());
  EXPECT_EQ(S::cells(30, 3, 18).find("Output"), std::string::npos);
}

TEST_F(OptionsMenu, WrongNameGivesTheMessageThenTheSameDialog) {
  script()
      .keys({Key::Up, Key::Up, Key::Enter})
      .text("no-such.rcp")
      .key(Key::Enter)
      .then([] {
        EXPECT_NE(S::row(19).find("Error opening input file!"),
                  std::string::npos);
      })
      .key(Key::Enter)
      .then([] { EXPECT_EQ(S::cells(24, 15, 11), "no-such.rcp"); })
      .key(Key::Esc)
      .then([] {
        // Back in the Options menu, with the old name on its row.
        EXPECT_EQ(S::cells(56, 6, 10), "OUTPUT.RCP");
      })
      .keys({Key::Down, Key::Down, Key::Enter});
  runViewerKey(testProgram(), Key::F6);  // the viewer's ShowOptions
  EXPECT_EQ(testCollection().name, "OUTPUT.RCP");
  EXPECT_EQ(testIndex().recipeCount, 8);
  EXPECT_TRUE(recipeShown());
}

TEST_F(OptionsMenu, FileNameRowAfterAReload) {
  writeFile(dir, "two.rcp",
            ".RH T.T ONE M \"1 Jan 90\" 1990\n.RZ \"FIRST OTHER\" \"x\"\n"
            ".RH T.T TWO M \"1 Jan 90\" 1990\n.RZ \"SECOND OTHER\" \"y\"\n");
  script()
      .keys({Key::Up, Key::Up, Key::Enter})
      .text("two.rcp")
      .key(Key::Enter)
      .then([] {
        EXPECT_EQ(S::cells(14, 6, 52),
                  "Load recipe file" + underscores(29) + "two.rcp");
      })
      .keys({Key::Down, Key::Down, Key::Enter});
  testProgram().viewer.firstShownLine = 2;
  runViewerKey(testProgram(), Key::F6);  // the viewer's ShowOptions
  EXPECT_EQ(testProgram().viewer.firstShownLine, 0);
  EXPECT_EQ(testCollection().name, "two.rcp");
  EXPECT_EQ(testIndex().recipeCount, 2);
  EXPECT_EQ(testIndex().currentRecipe, 0);
  EXPECT_NE(S::screenText().find("FIRST OTHER"), std::string::npos);
}

TEST_F(OptionsMenu, LongNameKeepsItsEndInTheField) {
  const std::string name = "/a/rather/long/directory/of/recipes/COLLECTION.RCP";
  testCollection().name = name;
  script()
      .then([&] {
        EXPECT_EQ(S::cells(14, 6, 16), "Load recipe file");
        EXPECT_EQ(S::cells(30, 6, 36), name.substr(name.size() - 36));
        EXPECT_EQ(S::charAt(11, 6), ' ');
      })
      .key(Key::Enter);
  runViewerKey(testProgram(), Key::F6);  // the viewer's ShowOptions
}

// The release of the click that opened a menu comes after the menu has
// opened: the new menu keeps its pointer on its exit row, so Enter leaves
// it rather than starting an output.
TEST_F(OptionsMenu, TheReleaseOfTheOpeningClickLeavesTheNewMenuOnItsExit) {
  ms_reset();
  ms_preset(1);
  testProgram().output.destination = OutputDestinationKind::File;
  script()
      .press(12, 7)  // "Output recipe"
      .release(12, 7)
      .then([] {
        EXPECT_EQ(S::cells(30, 3, 18), "\xB5 Output Options \xC6");
        EXPECT_EQ(MouseDriver.y, 64) << "the pointer on Exit from menu";
      })
      .key(Key::Enter);
  runViewerKey(testProgram(), Key::F6);  // the viewer's ShowOptions
  EXPECT_EQ(script().pending(), 0u);
  EXPECT_TRUE(recipeShown());
  EXPECT_TRUE(std::filesystem::is_empty(dir)) << "no output was started";
}

// Loading a file without recipes: row 0 loses the old recipe's header, the
// counters say there is nothing, and the viewer says why it is empty.
TEST_F(OptionsMenu, LoadingAnEmptyCollectionClearsTheHeaderAndCounters) {
  writeFile(dir, "empty.rcp", "");
  ASSERT_NE(S::row(0), "");
  script()
      .keys({Key::Up, Key::Up, Key::Enter})
      .text("empty.rcp")
      .key(Key::Enter)
      .then([] {
        EXPECT_EQ(S::row(0), "");
        EXPECT_EQ(S::cells(61, 24, 19), "   0\xB3   0\xB3   0\xB3   0");
      })
      .keys({Key::Down, Key::Down, Key::Enter});
  runViewerKey(testProgram(), Key::F6);  // the viewer's ShowOptions
  EXPECT_EQ(testCollection().name, "empty.rcp");
  EXPECT_EQ(S::row(0), "");
  EXPECT_EQ(S::row(1), "***** No recipes in this file *****");
  EXPECT_EQ(S::cells(61, 24, 19), "   0\xB3   0\xB3   0\xB3   0");
}

}  // namespace
