// The menu convention, the press-key message box and the wait for a key or
// a click.
#include "menus/menu_box.h"

#include <gtest/gtest.h>

#include <string>

#include "console/keyboard.h"
#include "console/mouse.h"
#include "console/video.h"
#include "screen/help.h"
#include "screen/screen_attributes.h"
#include "screen/settings.h"
#include "tests/support/harness.h"

namespace {

using SB = ScriptedBackend;

// The Options menu's geometry.
const MenuBox Options{.x1 = 10,
                      .y1 = 3,
                      .x2 = 69,
                      .y2 = 9,
                      .title = "\xB5 Options \xC6",
                      .firstRow = 4,
                      .lastRow = 8,
                      .pointerColumn = 12,
                      .preset = 2,
                      .clearViewport = true};

// Each test starts with all 80 by 25 cells holding 'z', so a cell that was cleared, drawn over or
// left alone can be told apart afterwards.
class MenuBoxTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    for (int16_t row = 0; row < 25; ++row) {
      std::string text(80, 'z');
      scr_put_string(0, row, text.c_str(), &normalAttribute, 0);
    }
  }
  void useMouse() {
    // Resetting first drops the pointer state left by an earlier use, so a loop can call this once
    // per case.
    ms_reset();
    ms_preset(1);
  }
  // Opens the menu and runs one choice.
  int16_t choose(const MenuBox& box = Options) {
    openMenuBox(box);
    selection = startMenuPointer(box);
    // The result is a text row, while selection is updated in place as the pointer moves, so a
    // test can check both.
    return chooseMenuRow(box, selection, testProgram().settings.dataDirectory);
  }
  // The pointer's vertical position in mouse units, 8 to a text row: row 4 is 32.
  int16_t selection = 0;
};

TEST_F(MenuBoxTest, OpeningDrawsTheBoxOverAClearedViewport) {
  ms_stop_using();
  script()
      .then([] {
        // Rows 0 and 24 lie outside the viewport and keep their fill. A blank row reads as ""
        // through row(), which drops trailing blanks, but as spaces through cells().
        EXPECT_EQ(SB::row(0), std::string(80, 'z'));
        EXPECT_EQ(SB::row(24), std::string(80, 'z'));
        EXPECT_EQ(SB::row(1), "");
        EXPECT_EQ(SB::cells(0, 5, 10), std::string(10, ' '));
        EXPECT_EQ(SB::charAt(10, 3), 0xC9);
        EXPECT_EQ(SB::charAt(69, 9), 0xBC);
        EXPECT_EQ(SB::cells(34, 3, 11), "\xB5 Options \xC6");
        EXPECT_EQ(SB::attrAt(40, 6), menuAttribute);
        EXPECT_EQ(SB::attrAt(9, 6), normalAttribute);
        EXPECT_EQ(SB::charAt(12, 8), 0x10);
        EXPECT_EQ(SB::attrAt(12, 8), pointerAttribute);
      })
      .key(Key::Enter);
  // Enter without any movement returns the last item row, since the pointer starts there.
  EXPECT_EQ(choose(), 8);
}

TEST_F(MenuBoxTest, AMenuOverAnotherLeavesTheViewportAndTheMouse) {
  useMouse();
  MenuBox index{.x1 = 24,
                .y1 = 11,
                .x2 = 54,
                .y2 = 15,
                .title = "\xB5 Index Options \xC6",
                .firstRow = 12,
                .lastRow = 14,
                .pointerColumn = 26,
                .preset = 7,
                .clearViewport = false,
                .hideMouse = false};
  // With hideMouse false the driver's level must stay as it was; the checks after it look at cells
  // outside the box, which clearViewport false must leave filled.
  int16_t level = MouseDriver.level;
  openMenuBox(index);
  EXPECT_EQ(MouseDriver.level, level);
  EXPECT_EQ(SB::row(1), std::string(80, 'z'));
  EXPECT_EQ(SB::cells(0, 12, 24), std::string(24, 'z'));
  EXPECT_EQ(SB::attrAt(30, 13), menuAttribute);
}

// The pointer starts on row 8, so the first Down already meets the lower limit. One Up leads to
// row 7, and of the five that follow, three reach row 4 and two are stopped there.
TEST_F(MenuBoxTest, KeyboardPointerMovesWithinTheItemRows) {
  ms_stop_using();
  std::string screen;
  script()
      .key(Key::Down)
      .then([&] { screen = SB::screenText(); })
      .keys({Key::Esc, 'a', Key::Right, Key::Down})
      .then([&] {
        // Down on the exit row, Esc and other keys change nothing.
        EXPECT_EQ(SB::screenText(), screen);
      })
      .key(Key::Up)
      .then([] {
        EXPECT_EQ(SB::charAt(12, 8), ' ');
        EXPECT_EQ(SB::attrAt(12, 8), menuAttribute);
        EXPECT_EQ(SB::charAt(12, 7), 0x10);
        EXPECT_EQ(SB::attrAt(12, 7), pointerAttribute);
      })
      .keys({Key::Up, Key::Up, Key::Up, Key::Up, Key::Up})
      .then([] { EXPECT_EQ(SB::charAt(12, 4), 0x10); })
      .key(Key::Enter);
  EXPECT_EQ(choose(), 4);
  EXPECT_EQ(selection, 32);
}

TEST_F(MenuBoxTest, HelpShowsPageThreeAndReturnsToTheSameMenu) {
  std::string dir = temporaryDirectory();
  writeFile(dir, "CUISINOR.H3", "menu help\n");
  // choose() hands this directory to chooseMenuRow, so it has to be set before the menu runs for
  // F7 to find the page.
  testProgram().settings.dataDirectory = dir;
  ms_stop_using();
  std::string screen;
  script()
      .key(Key::Up)
      .then([&] { screen = SB::screenText(); })
      .key(Key::F7)
      .then([] { EXPECT_EQ(SB::row(1), "menu help"); })
      .key(Key::Esc)
      .then([&] { EXPECT_EQ(SB::screenText(), screen); })
      .key(Key::Enter);
  EXPECT_EQ(choose(), 7);
}

TEST_F(MenuBoxTest, WithTheMouseKeysActOnTheRowUnderIt) {
  useMouse();
  script()
      .then([] {
        // The preset puts the mouse on the exit row.
        EXPECT_EQ(MouseDriver.x, 96);
        // Text cell (12, 8), the pointer column and the exit row, times 8 in both directions gives
        // (96, 64).
        EXPECT_EQ(MouseDriver.y, 64);
        EXPECT_TRUE(ms_pointer_visible());
      })
      .move(12, 5)
      .key(Key::Enter);
  EXPECT_EQ(choose(), 5);
}

// Row 5 is y 40; Down adds one text row of 8, giving 48, and Enter then takes row 6 from the mouse
// position.
TEST_F(MenuBoxTest, WithTheMouseDownMovesTheMouse) {
  useMouse();
  script()
      .move(12, 5)
      .key(Key::Down)
      .then([] { EXPECT_EQ(MouseDriver.y, 48); })
      .key(Key::Enter);
  EXPECT_EQ(choose(), 6);
}

// The columns run from the pointer column to near the right border, so only the row of a press
// decides the choice, not its column or button.
TEST_F(MenuBoxTest, LeftAndRightPressesChooseAlike) {
  struct Case {
    int16_t col, row, button;
  } cases[] = {{12, 4, 0}, {12, 6, 1}, {40, 7, 0}, {60, 5, 1}};
  for (const Case& c : cases) {
    useMouse();
    script().click(c.col, c.row, c.button);
    EXPECT_EQ(choose(), c.row);
    EXPECT_EQ(selection, c.row * 8);
  }
}

TEST_F(MenuBoxTest, PressKeyBoxGeometry) {
  // The box is the text plus 6 cells, two borders and two blanks on each side, but at least 27,
  // which the title needs with its corners. It is centred: 25 letters make 31 cells, from (80 -
  // 31) / 2 = 24 to 54. The cases must not get narrower, because a closed box leaves blanks where
  // the next case expects 'z' beside its own.
  struct Case {
    size_t length;
    int16_t x1, x2;
  } cases[] = {
      {5, 26, 52}, {21, 26, 52}, {25, 24, 54}, {57, 8, 70}, {74, 0, 79}};
  for (const Case& c : cases) {
    std::string text(c.length, 'T');
    script()
        .then([&] {
          EXPECT_EQ(SB::charAt(c.x1, 18), 0xC9) << c.length;
          EXPECT_EQ(SB::charAt(c.x2, 18), 0xBB) << c.length;
          EXPECT_EQ(SB::charAt(c.x1, 20), 0xC8) << c.length;
          EXPECT_EQ(SB::charAt(c.x2, 20), 0xBC) << c.length;
          EXPECT_EQ(SB::cells(int16_t(c.x1 + 3), 19, int16_t(c.length)), text);
          EXPECT_EQ(SB::cells(int16_t(c.x1 + 1), 19, 2), "  ");
          EXPECT_EQ(SB::attrAt(int16_t(c.x1 + 3), 19), alertAttribute);
          EXPECT_NE(SB::row(18).find("\xB5 Press key to continue \xC6"),
                    std::string::npos);
          // The widest case, 74 letters, fills columns 0 to 79 and has no neighbouring cells to
          // check.
          if (c.x1 > 0) {
            EXPECT_EQ(SB::charAt(int16_t(c.x1 - 1), 19), 'z');
          }
          if (c.x2 < 79) {
            EXPECT_EQ(SB::charAt(int16_t(c.x2 + 1), 19), 'z');
          }
        })
        .key('x');
    pressKeyBox(18, text.c_str());
    // Closing blanks the three rows of the box in the normal attribute instead of restoring what
    // was under it; the rows above and below stay untouched.
    for (int16_t row = 18; row <= 20; ++row) {
      EXPECT_EQ(SB::cells(c.x1, row, int16_t(c.x2 - c.x1 + 1)),
                std::string(size_t(c.x2 - c.x1 + 1), ' '));
      EXPECT_EQ(SB::attrAt(c.x1, row), normalAttribute);
    }
    EXPECT_EQ(SB::row(17), std::string(80, 'z'));
    EXPECT_EQ(SB::row(21), std::string(80, 'z'));
  }
}

TEST_F(MenuBoxTest, PressKeyBoxTakesTheSpecExampleAndAClick) {
  useMouse();
  int16_t level = MouseDriver.level;
  int16_t x = MouseDriver.x;
  script()
      .then([&] {
        EXPECT_EQ(SB::charAt(24, 18), 0xC9);
        EXPECT_EQ(SB::charAt(54, 20), 0xBC);
        EXPECT_EQ(SB::cells(27, 19, 25), "Error opening input file!");
        EXPECT_EQ(MouseDriver.level, level);
        EXPECT_EQ(MouseDriver.x, x);
      })
      .click(50, 24, 1);
  pressKeyBox(18, "Error opening input file!");
  // Nothing pending means the click itself ended the wait.
  EXPECT_EQ(script().pending(), 0u);
}

// "Press key to continue" takes a click anywhere: on the box itself, on
// the text above it, outside every limit the pointer has.
TEST_F(MenuBoxTest, PressKeyBoxTakesAClickAnywhere) {
  useMouse();  // the viewer's pointer: row 24 only
  for (auto [col, row] :
       {std::pair{30, 19}, std::pair{2, 3}, std::pair{79, 0}}) {
    // The row's parity picks the button, so rows 19 and 3 use button 1 and row 0 uses button 0.
    script().click(int16_t(col), int16_t(row), int16_t(row % 2));
    pressKeyBox(18, "Error opening input file!");
    EXPECT_EQ(script().pending(), 0u) << col << "," << row;
    EXPECT_EQ(SB::row(19).find("Error"), std::string::npos);
  }
}

TEST_F(MenuBoxTest, WaitKeyOrClickConsumesWhatEndsIt) {
  useMouse();
  script().key('q');
  waitKeyOrClick();
  EXPECT_TRUE(kbd_queue_empty());

  script().click(40, 24, 1);
  waitKeyOrClick();
  // A press still counted here would be taken by whatever reads the mouse next.
  EXPECT_EQ(MouseDriver.pressCount[1], 0);

  // Without the mouse a click is not looked at.
  ms_stop_using();
  script().click(40, 24).then([] {}).key(Key::Enter);
  waitKeyOrClick();
  // Had the click ended the wait, Enter would still be pending.
  EXPECT_EQ(script().pending(), 0u);
}

}  // namespace
