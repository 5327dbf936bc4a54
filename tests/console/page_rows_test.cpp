// Pages as tall as the terminal: video memory fitted to a new height, the
// operations bounded by it, the mouse presets and reports that follow the
// bottom of the page, and the wheel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/input_decoder.h"
#include "console/keyboard.h"
#include "console/mouse.h"
#include "console/video.h"
#include "tests/support/harness.h"

namespace {

using Screen = ScriptedBackend;

const uint8_t Attr1E = 0x1E;
const uint8_t Attr5E = 0x5E;

// Row r of a 25-row page written with its letter, the last row in 0x5E.
void paintRows() {
  for (int16_t r = 0; r < 25; ++r)
    scr_put_char(0, r, uint8_t('A' + r), r == 24 ? &Attr5E : &Attr1E, 0, 0, 80);
}

std::string filled(char c) { return std::string(80, c); }

class PageRowsTest : public ScreenTest {};

TEST_F(PageRowsTest, ATallerPageKeepsTheTopRowsAndMovesTheLastRowDown) {
  paintRows();
  scr_set_cursor(5, 24, 0);
  console_set_page_rows(40);
  EXPECT_EQ(scr_rows(), 40);
  for (int16_t r = 0; r < 24; ++r)
    EXPECT_EQ(Screen::row(r), filled(char('A' + r))) << r;
  for (int16_t r = 24; r < 39; ++r) {
    EXPECT_EQ(Screen::row(r), "") << r;
    EXPECT_EQ(Screen::attrAt(7, r), 0x07) << r;
  }
  EXPECT_EQ(Screen::row(39), filled('Y'));
  EXPECT_EQ(Screen::attrAt(79, 39), 0x5E);
  int16_t col, row;
  scr_get_cursor(&col, &row, 0);
  EXPECT_EQ(row, 24);  // a cursor above the new last row stays

  // Back to 25 rows: the picture as it was.
  console_set_page_rows(25);
  for (int16_t r = 0; r < 25; ++r)
    EXPECT_EQ(Screen::row(r), filled(char('A' + r))) << r;
  EXPECT_EQ(Screen::attrAt(0, 24), 0x5E);
}

TEST_F(PageRowsTest, AShorterPageDropsTheRowsAboveTheLastOne) {
  console_set_page_rows(30);
  for (int16_t r = 0; r < 30; ++r)
    scr_put_char(0, r, uint8_t('a' + r % 26), &Attr1E, 0, 0, 80);
  scr_set_cursor(3, 29, 0);
  console_set_page_rows(26);
  for (int16_t r = 0; r < 25; ++r)
    EXPECT_EQ(Screen::row(r), filled(char('a' + r))) << r;
  EXPECT_EQ(Screen::row(25), filled('d'));  // row 29
  int16_t col, row;
  scr_get_cursor(&col, &row, 0);
  EXPECT_EQ(row, 25);
}

TEST_F(PageRowsTest, HeightsAreHeldBetween25AndTheTallest) {
  for (int16_t asked : {int16_t(0), int16_t(10), int16_t(24)}) {
    console_set_page_rows(asked);
    EXPECT_EQ(scr_rows(), 25) << asked;
  }
  console_set_page_rows(1000);
  EXPECT_EQ(scr_rows(), MaxScreenRows);
  // The tallest page still fits every page of the segment.
  scr_put_char(0, 0, 'z', &Attr1E, 7, 0, 80 * MaxScreenRows);
  EXPECT_EQ(
      VideoHardware
          .segmentB800[7 * scr_page_stride() + (80 * MaxScreenRows - 1) * 2],
      'z');
}

TEST_F(PageRowsTest, OperationsReachTheLastRowAndNoFurther) {
  console_set_page_rows(40);
  scr_set_cursor(0, 39, 0);
  int16_t col, row;
  scr_get_cursor(&col, &row, 0);
  EXPECT_EQ(row, 39);
  scr_set_cursor(0, 40, 0);  // off the page: ignored
  scr_get_cursor(&col, &row, 0);
  EXPECT_EQ(row, 39);
  // The cursor wraps from the bottom right to the top left.
  scr_put_string(79, 39, "xy", &Attr1E, 0);
  EXPECT_EQ(Screen::charAt(79, 39), 'x');
  EXPECT_EQ(Screen::charAt(0, 0), 'y');
  scr_clear_screen(0x1E);
  EXPECT_EQ(Screen::attrAt(40, 39), 0x1E);
  // Rectangles are clipped to the page.
  scr_scroll_window(0, 30, 79, 60, 0x4F, 0);
  EXPECT_EQ(Screen::attrAt(0, 39), 0x4F);
  EXPECT_EQ(Screen::attrAt(0, 29), 0x1E);
  const std::string text = Screen::screenText();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 40);
}

TEST_F(PageRowsTest, PagesOfMoreThan25RowsLieFurtherApart) {
  console_set_page_rows(40);
  EXPECT_EQ(scr_page_stride(), 8192);
  EXPECT_EQ(scr_image_bytes(), 6400);
  std::vector<uint8_t> image(size_t(scr_image_bytes()), 'q');
  scr_restore_page(1, image.data());
  EXPECT_EQ(VideoHardware.segmentB800[8192], 'q');
  EXPECT_EQ(VideoHardware.segmentB800[8192 + 6398], 'q');
  EXPECT_EQ(VideoHardware.segmentB800[8192 + 6400], ' ');
  EXPECT_EQ(Screen::charAt(0, 0), ' ');
}

TEST_F(PageRowsTest, AnImageSavedBeforeAResizeIsFittedWhenPutBack) {
  paintRows();
  std::vector<uint8_t> saved(static_cast<size_t>(scr_image_bytes()));
  scr_save_page(0, saved.data());
  const int16_t savedRows = scr_rows();
  console_set_page_rows(32);
  scr_clear_screen(0x1E);
  scr_restore_image(0, saved.data(), savedRows);
  EXPECT_EQ(Screen::row(23), filled('X'));
  EXPECT_EQ(Screen::row(24), "");
  EXPECT_EQ(Screen::row(31), filled('Y'));
  EXPECT_EQ(Screen::attrAt(0, 31), 0x5E);
}

TEST(PageRowsBackEnd, TheBackEndGivesThePageItsRows) {
  resetTestState();
  ScriptedBackend tall(3, true, 40);
  console_set_backend(&tall);
  EXPECT_EQ(scr_rows(), 40);
  tall.resize(30);
  kbd_ready();  // the wait delivers the resize
  EXPECT_EQ(scr_rows(), 30);
  console_set_backend(nullptr);
  resetTestState();
  EXPECT_EQ(scr_rows(), 25);
}

// --- The mouse ---

class PageMouseTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_EQ(ms_reset(), 2);
  }
  static int16_t presses(int16_t button) {
    int16_t x, y, status, count;
    return ms_press_info(button, &x, &y, &status, &count);
  }
};

TEST_F(PageMouseTest, TheViewerAndListPresetsFollowTheBottomOfThePage) {
  console_set_page_rows(40);
  ms_preset(1);
  EXPECT_EQ(MouseDriver.yMin, 39 * 8);
  EXPECT_EQ(MouseDriver.y, 39 * 8);
  ms_report(36, 39, 0, true);
  EXPECT_EQ(presses(0), 1);
  ms_report(36, 24, 0, true);  // the old status row is no zone now
  EXPECT_EQ(presses(0), 0);

  ms_preset(3);
  EXPECT_EQ(MouseDriver.yMin, 8);
  EXPECT_EQ(MouseDriver.yMax, 38 * 8 + 7);
  EXPECT_EQ(MouseDriver.y, 38 * 8 + 7);
  // The menus' presets stay where the table puts them.
  ms_preset(2);
  EXPECT_EQ(MouseDriver.yMax, 64);
  for (int16_t n = 1; n <= 7; ++n) {
    const MousePreset p = pagePreset(n, 25);
    EXPECT_EQ(p.yMin, MousePresets[n - 1].yMin) << n;
    EXPECT_EQ(p.yMax, MousePresets[n - 1].yMax) << n;
    EXPECT_EQ(p.y, MousePresets[n - 1].y) << n;
  }
}

TEST_F(PageMouseTest, AResizeMovesTheLimitsOfThePresetThatHolds) {
  ms_preset(1);
  console_set_page_rows(40);
  EXPECT_EQ(MouseDriver.yMin, 39 * 8);
  EXPECT_EQ(MouseDriver.y, 39 * 8);
  console_set_page_rows(25);
  EXPECT_EQ(MouseDriver.yMax, 193);
  EXPECT_EQ(MouseDriver.y, 192);

  ms_preset(3);
  console_set_page_rows(40);
  EXPECT_EQ(MouseDriver.yMax, 38 * 8 + 7);
  // Limits set otherwise stay as they are.
  ms_set_limits(1, 0, 639, 0, 100);
  console_set_page_rows(30);
  EXPECT_EQ(MouseDriver.yMax, 100);
}

TEST_F(PageMouseTest, ReportsCountOnEveryRowOfThePage) {
  console_set_page_rows(40);
  ms_set_limits(1, 0, 639, 0, 40 * 8 - 1);
  // Feeds the body of a report (after "\033[<") and delivers it.
  auto feed = [](const std::string& body) {
    SgrReportReader report;
    for (char c : body)
      if (!report.take(static_cast<unsigned char>(c))) break;
    report.deliver();
  };
  feed("0;11;36M");  // column 10, row 35
  EXPECT_EQ(MouseDriver.pressY[0], 35 * 8);
  EXPECT_EQ(presses(0), 1);
  feed("0;81;36M");  // right of the page
  feed("0;11;41M");  // below it
  EXPECT_EQ(presses(0), 0);
}

TEST_F(PageMouseTest, WheelTurnsAreCountedUntilAsked) {
  auto feed = [](const std::string& body) {
    SgrReportReader report;
    for (char c : body)
      if (!report.take(static_cast<unsigned char>(c))) break;
    report.deliver();
  };
  feed("65;3;3M");
  feed("65;100;3M");  // anywhere in the terminal
  feed("64;3;3M");
  feed("65;3;3M");
  feed("65;3;3m");  // no release of a wheel
  feed("66;3;3M");  // sideways: not a turn
  EXPECT_EQ(ms_wheel_info(), 2);
  EXPECT_EQ(ms_wheel_info(), 0);
  EXPECT_EQ(presses(0) + presses(1), 0);
  // A screen that takes the mouse over starts with no turns.
  ms_report_wheel(-3);
  ms_preset(3);
  EXPECT_EQ(ms_wheel_info(), 0);
}

}  // namespace
