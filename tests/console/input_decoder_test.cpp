#include "console/input_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/mouse.h"
#include "tests/support/harness.h"

namespace {

std::vector<int> queuedBytes() {
  std::vector<int> bytes;
  while (!kbd_queue_empty()) {
    KeyCode k = kbd_read();
    bytes.push_back(k);
  }
  return bytes;
}

TEST(InputDecoder, TypedCharactersBecomeKeyboardBytes) {
  resetTestState();
  struct Case {
    wint_t typed;
    std::vector<int> keys;
  } cases[] = {
      {L'a', {'a'}},    {127, {8}},   {8, {8}},         {L'\r', {13}},
      {10, {10}},       {27, {27}},   {0x00BD, {0xAB}}, {0x2591, {0xB0}},
      {0x00E9, {0x82}}, {0x263A, {}}, {0x4E2D, {}},     {0, {-3}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodeTypedCharacter(c.typed), TypedAction::Queued);
    EXPECT_EQ(queuedBytes(), c.keys) << "typed U+" << std::hex << c.typed;
  }
  EXPECT_EQ(decodeTypedCharacter(3), TypedAction::Interrupt);
  EXPECT_EQ(decodeTypedCharacter(26), TypedAction::Suspend);
  EXPECT_TRUE(kbd_queue_empty());
}

// Feeds the body of a report (after "\033[<") and delivers it.
bool feed(const std::string& body) {
  SgrReportReader report;
  for (char c : body)
    if (!report.take(static_cast<unsigned char>(c))) break;
  report.deliver();
  return report.final != 0 && !report.failed;
}

TEST(InputDecoder, SgrReportsReachTheMouseDriver) {
  resetTestState();
  ms_reset();
  ms_set_limits(1, 0, 639, 0, 199);
  struct Case {
    std::string body;
    bool complete;
    int button;  // whose count should be 1, or -1 for none
    int16_t x, y;
  } cases[] = {
      {"0;11;6M", true, 0, 80, 40},     // left press at column 10, row 5
      {"2;80;25M", true, 1, 632, 192},  // right press at the last cell
      {"0;5;5m", true, -1, 32, 32},     // a release counts no press
      {"64;3;3M", true, -1, 0, 0},      // the wheel is ignored
      {"1;3;3M", true, -1, 16, 16},     // middle button: pointer moves only
      {"0;81;3M", true, -1, 0, 0},      // outside the page
      {"0;3M", false, -1, 0, 0},        // too few fields
      {"0;3;x", false, -1, 0, 0},       // garbage
      {"99999999;3;3M", true, -1, 16, 16},
  };
  for (const Case& c : cases) {
    int16_t before[2] = {MouseDriver.pressCount[0], MouseDriver.pressCount[1]};
    EXPECT_EQ(feed(c.body), c.complete) << c.body;
    for (int b = 0; b < 2; ++b) {
      int expected = before[b] + (b == c.button ? 1 : 0);
      EXPECT_EQ(MouseDriver.pressCount[b], expected)
          << c.body << " button " << b;
    }
    if (c.button >= 0) {
      EXPECT_EQ(MouseDriver.pressX[c.button], c.x) << c.body;
      EXPECT_EQ(MouseDriver.pressY[c.button], c.y) << c.body;
    }
  }
}

}  // namespace
