// The mouse-driver model: visibility nesting, limits, presets, press
// counters and the click rule for terminal reports.
#include "console/mouse.h"

#include <string>

#include "tests/support/harness.h"

namespace {

// Drives the mouse model through its ms_ services and checks the state they leave in MouseDriver.
// Tests first choose limits, mostly with a preset, then send presses, releases and motion by
// character cell through ms_report or the script. Cells become driver coordinates at 8 units each
// and are clamped to the limits. The counters that presses raise are emptied by the call that asks
// for them, so the order of the queries matters.
class MouseTest : public ScreenTest {
 protected:
  // The base class goes first, since the reset asks the back end it provides for a mouse. A failed
  // ASSERT here keeps the test body from running.
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_EQ(ms_reset(), 2);
  }
};

struct Position {
  int16_t x, y;
  bool operator==(const Position&) const = default;
};

Position position() {
  Position p{};
  int16_t buttons;
  ms_get_position(&p.x, &p.y, &buttons);
  return p;
}

struct Presses {
  int16_t count, x, y;
  bool operator==(const Presses&) const = default;
};

// Asking empties the button's counter, so a second call in a row gives all zeros. The driver hands
// the count back twice, as result and through the pointer, and both must agree.
Presses presses(int16_t button) {
  Presses p{};
  int16_t status, count;
  p.count = ms_press_info(button, &p.x, &p.y, &status, &count);
  EXPECT_EQ(count, p.count);
  return p;
}

TEST_F(MouseTest, ResetReportsTwoButtonsAndSwitchesReportingOn) {
  EXPECT_TRUE(script().mouseEnabled());
  // One step below visible: a single ms_show(1) after a reset brings the pointer up.
  EXPECT_EQ(MouseDriver.level, -1);
  EXPECT_FALSE(ms_pointer_visible());
}

TEST(MouseReset, WithoutMouseOrBackEnd) {
  resetTestState();
  ScriptedBackend noMouse(3, false);
  console_set_backend(&noMouse);
  EXPECT_EQ(ms_reset(), 0);
  EXPECT_FALSE(noMouse.mouseEnabled());
  // noMouse is a local object, so it is detached before the test goes on and long before it is
  // destroyed. Without a back end, the flag given to resetMouse decides what ms_reset reports.
  console_set_backend(nullptr);
  resetMouse(true);
  EXPECT_EQ(ms_reset(), 2);
  resetMouse(false);
  EXPECT_EQ(ms_reset(), 0);
  resetTestState();
}

TEST_F(MouseTest, ShowAndHideNest) {
  struct Step {
    int16_t on;
    // The pointer shows only at level 0. Shows stop there and do not pile up, but hides do: after
    // two hides the level is -2 and it takes two shows to see the pointer again.
    int16_t level;
  } steps[] = {{1, 0}, {1, 0}, {0, -1}, {0, -2}, {1, -1}, {1, 0}, {1, 0}};
  for (const Step& s : steps) {
    ms_show(s.on);
    EXPECT_EQ(MouseDriver.level, s.level);
    EXPECT_EQ(ms_pointer_visible(), s.level == 0);
  }
}

TEST_F(MouseTest, LimitsSkipEmptyOrReversedAxes) {
  struct Case {
    int16_t xMin, xMax, yMin, yMax;
    int16_t eXMin, eXMax, eYMin, eYMax;
  } cases[] = {
      {8, 16, 24, 32, 8, 16, 24, 32},
      {16, 16, 24, 32, 0, 639, 24, 32},  // empty x range
      {20, 10, 24, 32, 0, 639, 24, 32},  // reversed x range
      {8, 16, 40, 40, 8, 16, 0, 199},
      {8, 16, 50, 40, 8, 16, 0, 199},
  };
  for (const Case& c : cases) {
    // The reset restores 0-639 and 0-199, so an axis that ms_set_limits skips shows the full range
    // and not the limits of the case before. Each axis is judged by itself: 40 to 40 leaves y
    // alone while x still becomes 8-16.
    ms_reset();
    ms_set_limits(1, c.xMin, c.xMax, c.yMin, c.yMax);
    EXPECT_EQ(MouseDriver.xMin, c.eXMin);
    EXPECT_EQ(MouseDriver.xMax, c.eXMax);
    EXPECT_EQ(MouseDriver.yMin, c.eYMin);
    EXPECT_EQ(MouseDriver.yMax, c.eYMax);
  }
}

TEST_F(MouseTest, SetPositionIsClampedToTheLimits) {
  ms_set_limits(1, 80, 160, 16, 48);
  struct Case {
    int16_t x, y;
    Position expected;
  } cases[] = {{100, 20, {100, 20}}, {0, 0, {80, 16}}, {639, 199, {160, 48}}};
  for (const Case& c : cases) {
    ms_set_position(c.x, c.y);
    EXPECT_EQ(position(), c.expected);
  }
}

TEST_F(MouseTest, PresetTwoConfinesToItsColumn) {
  ms_preset(2);
  EXPECT_EQ(position(), (Position{96, 64}));
  EXPECT_EQ(MouseDriver.level, 0);
  EXPECT_EQ(MouseDriver.screenMask, 0xF000);
  EXPECT_EQ(MouseDriver.cursorMask, 0x0E10);
  // x 192 is held at the right limit, which still lies in column 12, while y 40 is within the
  // limits and gives row 5.
  ms_set_position(192, 40);
  Position p = position();
  EXPECT_EQ(p.x / 8, 12);
  EXPECT_EQ(p.y / 8, 5);
  // Far above and far below the items the pointer stops at rows 4 and 8.
  for (int16_t y : {int16_t{0}, int16_t{300}}) {
    ms_set_position(0, y);
    EXPECT_EQ(position().x / 8, 12);
    EXPECT_GE(position().y / 8, 4);
    EXPECT_LE(position().y / 8, 8);
  }
}

TEST_F(MouseTest, EveryPresetStartsWhereItsRowSays) {
  for (int16_t n = 1; n <= 7; ++n) {
    resetMouse(true);
    ms_reset();
    ms_preset(n);
    const MousePreset& p = MousePresets[n - 1];
    EXPECT_EQ(position(), (Position{p.x, p.y})) << n;
    EXPECT_EQ(MouseDriver.xMin, p.xMin);
    EXPECT_EQ(MouseDriver.yMax, p.yMax);
    // Every preset but the first starts at the left and bottom limits of its rectangle; the first
    // has a starting point of its own.
    if (n > 1) {
      EXPECT_EQ((Position{p.xMin, p.yMax}), (Position{p.x, p.y}));
    }
  }
}

TEST_F(MouseTest, PresetOneTakesTheViewerMasksWhenSelected) {
  MouseDriver.viewerPointer.cursorMask = 0x0F0F;
  ms_preset(1);
  EXPECT_EQ(MouseDriver.screenMask, 0xF000);
  EXPECT_EQ(MouseDriver.cursorMask, 0x0F0F);
  // Selecting the preset copies the viewer's masks, so a later change to viewerPointer has no
  // effect until preset 1 is selected again.
  MouseDriver.viewerPointer.screenMask = 0x1234;
  EXPECT_EQ(MouseDriver.screenMask, 0xF000);
  ms_preset(1);
  EXPECT_EQ(MouseDriver.screenMask, 0x1234);
}

TEST_F(MouseTest, PresetsOutsideTheTableDoNothing) {
  ms_preset(3);
  MouseDriver.pressCount[0] = 1;
  // A point inside the limits of preset 3 but not its starting point, so a preset wrongly applied
  // would show as a move.
  ms_set_position(0, 100);
  for (int16_t n : {int16_t{0}, int16_t{8}, int16_t{-1}, int16_t{100}}) {
    ms_preset(n);
    EXPECT_EQ(MouseDriver.level, 0) << n;
    EXPECT_EQ(MouseDriver.screenMask, 0x00FF) << n;
    EXPECT_EQ(MouseDriver.cursorMask, 0x7000) << n;
    EXPECT_EQ(MouseDriver.yMin, 8) << n;
    EXPECT_EQ(MouseDriver.yMax, 191) << n;
    EXPECT_EQ(position(), (Position{0, 100})) << n;
  }
}

TEST_F(MouseTest, PressesAreReportedOnceWithTheLastPosition) {
  ms_preset(3);
  ms_report(0, 5, 0, true);
  ms_report(0, 5, 0, false);
  ms_report(0, 9, 0, true);
  ms_report(0, 9, 0, false);
  ms_report(0, 12, 1, true);
  // Both presses of button 0 are counted but only the last place is kept: row 9 gives y 72. Button
  // 1 has its own counter and place, row 12 or y 96.
  EXPECT_EQ(presses(0), (Presses{2, 0, 72}));
  EXPECT_EQ(presses(0), (Presses{0, 0, 0}));
  EXPECT_EQ(presses(1), (Presses{1, 0, 96}));
  EXPECT_EQ(presses(1), (Presses{0, 0, 0}));
}

TEST_F(MouseTest, StatusWordFollowsTheButtons) {
  ms_preset(3);
  int16_t x, y, status, count, buttons;
  ms_report(0, 5, 1, true);
  ms_press_info(0, &x, &y, &status, &count);
  // Button 0 is bit 0 and button 1 is bit 1, so button 1 alone reads 2 and both together read 3.
  EXPECT_EQ(status, 2);
  ms_report(0, 5, 0, true);
  ms_get_position(&x, &y, &buttons);
  EXPECT_EQ(buttons, 3);
  ms_report(0, 5, 1, false);
  ms_report(0, 5, 0, false);
  ms_get_position(&x, &y, &buttons);
  EXPECT_EQ(buttons, 0);
}

TEST_F(MouseTest, ScriptedClicksArriveInOneWait) {
  ms_preset(3);
  // The three clicks form one step and the single click another, so the first wait delivers all
  // three and the second only the last. Column 40 is clamped to x 1; row 7 gives y 56.
  script().clicks(40, 7, 3).click(40, 8, 1);
  script().waitInput(50);
  EXPECT_EQ(presses(0), (Presses{3, 1, 56}));
  script().waitInput(50);
  EXPECT_EQ(presses(1), (Presses{1, 1, 64}));
}

// The click rule: a press moves the pointer (clamped), it counts only
// inside the limit rectangle, and a one-column range accepts any column.
TEST_F(MouseTest, ClickRule) {
  // Preset 1 at column 58 shows the rule: 58 * 8 is 464, past the limit of 456, so the pointer
  // stops at 456 and the press does not count. Preset 2 at column 70 is clamped as well, to 97,
  // yet counts, because its x range lies within one column and only the row is tested.
  struct Case {
    int16_t preset;
    int16_t col, row;
    bool counts;
    Position at;  // the pointer afterwards
  } cases[] = {
      {1, 40, 24, true, {320, 192}},
      {1, 23, 24, true, {184, 192}},
      {1, 57, 24, true, {456, 192}},
      {1, 58, 24, false, {456, 192}},  // right of the button bar
      {1, 10, 24, false, {184, 192}},
      {1, 40, 23, false, {320, 192}},  // above the status row
      {1, 40, 0, false, {320, 192}},
      {2, 12, 5, true, {96, 40}},
      {2, 70, 5, true, {97, 40}},  // any column of an item's row
      {2, 0, 8, true, {96, 64}},
      {2, 12, 3, false, {96, 32}},  // above the items: only moves
      {2, 12, 9, false, {96, 64}},
      {3, 79, 1, true, {1, 8}},
      {3, 5, 23, true, {1, 184}},
      {3, 5, 24, false, {1, 191}},
      {3, 5, 0, false, {1, 8}},
      {7, 40, 13, true, {209, 104}},
      {7, 40, 11, false, {209, 96}},
  };
  for (const Case& c : cases) {
    ms_preset(c.preset);
    ms_report(c.col, c.row, 0, true);
    ms_report(c.col, c.row, 0, false);
    std::string where = "preset " + std::to_string(c.preset) + " at " +
                        std::to_string(c.col) + "," + std::to_string(c.row);
    EXPECT_EQ(position(), c.at) << where;
    // This also empties the counter, so each case starts from zero.
    Presses p = presses(0);
    EXPECT_EQ(p.count, c.counts ? 1 : 0) << where;
    if (c.counts) {
      EXPECT_EQ((Position{p.x, p.y}), c.at) << where;
    }
  }
}

TEST_F(MouseTest, MotionAndOtherButtonsOnlyMove) {
  ms_preset(3);
  // Button -1 stands for motion alone. The pointer ends at row 7, y 56, so the press of button 2
  // moved it too, though neither counter rises.
  ms_report(10, 6, -1, false);
  ms_report(10, 7, 2, true);
  EXPECT_EQ(position(), (Position{1, 56}));
  EXPECT_EQ(presses(0).count, 0);
  EXPECT_EQ(presses(1).count, 0);
}

// The press of a click that opens another screen is acted on before its
// release arrives; the release must leave the new screen's pointer where
// the screen put it.
TEST_F(MouseTest, ReleaseNeitherMovesNorCounts) {
  ms_preset(2);
  ms_report(12, 7, 0, true);
  EXPECT_EQ(presses(0), (Presses{1, 96, 56}));
  ms_preset(6);  // the next menu: pointer on its exit row
  for (int16_t button : {int16_t{0}, int16_t{1}}) {
    ms_report(12, 7, button, false);
    // A second release at another cell shows that the place of the release makes no difference.
    ms_report(70, 2, button, false);
    EXPECT_EQ(position(), (Position{208, 64})) << button;
    EXPECT_EQ(presses(button).count, 0) << button;
    EXPECT_FALSE(ms_take_any_press()) << button;
  }
  int16_t x, y, buttons;
  ms_get_position(&x, &y, &buttons);
  EXPECT_EQ(buttons, 0);
}

// The waits for any key or button take a press wherever it lands; a press
// is still reported once, by whichever service asks first.
TEST_F(MouseTest, AnyPressCountsAnywhereOnce) {
  struct Case {
    int16_t col, row, button;
  } cases[] = {{40, 10, 0}, {0, 0, 1}, {79, 24, 0}, {40, 24, 1}};
  // The first three cells lie outside preset 1's rectangle and the last one inside it, where the
  // press is also an ordinary counted one.
  for (const Case& c : cases) {
    ms_preset(1);
    ms_report(c.col, c.row, c.button, true);
    ms_report(c.col, c.row, c.button, false);
    EXPECT_TRUE(ms_take_any_press()) << c.col << "," << c.row;
    EXPECT_FALSE(ms_take_any_press()) << c.col << "," << c.row;
    // For the press at row 24, inside the limits, this shows that ms_take_any_press consumed the
    // ordinary count as well.
    EXPECT_EQ(presses(c.button).count, 0) << c.col << "," << c.row;
  }
  // Consumed by ms_press_info: not reported again.
  ms_report(40, 24, 0, true);
  EXPECT_EQ(presses(0).count, 1);
  EXPECT_FALSE(ms_take_any_press());
  // Outside the limits: a poll does not count it, and passes it over.
  ms_report(40, 3, 1, true);
  EXPECT_EQ(presses(1).count, 0);
  EXPECT_FALSE(ms_take_any_press());
}

TEST_F(MouseTest, TextCursorOfTypeZeroSetsTheMasks) {
  // The masks land in the same two fields that the presets fill.
  ms_text_cursor(0, 0x00FF, 0x7000);
  EXPECT_EQ(MouseDriver.screenMask, 0x00FF);
  EXPECT_EQ(MouseDriver.cursorMask, 0x7000);
}

}  // namespace
