#include "console/input_decoder.h"

#include <gtest/gtest.h>

#include <clocale>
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

// What the decoder gives for bytes that arrive in the chunks given: "wait"
// where it waits for more after a chunk, and at the end, once no more
// comes, the rest taken as it is.
std::vector<std::string> decode(TerminalInputDecoder& decoder,
                                const std::vector<std::string>& chunks) {
  std::vector<std::string> items;
  auto take = [&](bool noMoreComing) {
    while (!decoder.empty()) {
      DecodedInput in = decoder.next(noMoreComing);
      switch (in.kind) {
        case InputKind::Incomplete:
          items.push_back("wait");
          return;
        case InputKind::Key:
          items.push_back("key " + std::to_string(in.key));
          break;
        case InputKind::Character:
          items.push_back("char " + std::to_string(in.character));
          break;
        case InputKind::Mouse:
          items.push_back(in.report.final != 0 && !in.report.failed
                              ? "mouse"
                              : "bad mouse");
          break;
        case InputKind::Dropped:
          items.push_back("dropped");
          break;
      }
    }
  };
  for (const std::string& chunk : chunks) {
    decoder.append(chunk.data(), chunk.size());
    take(false);
  }
  take(true);
  return items;
}

TEST(InputDecoder, BytesBecomeKeysCharactersAndMouseReports) {
  const char* previous = std::setlocale(LC_CTYPE, nullptr);
  std::string saved = previous ? previous : "C";
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8";
  TerminalInputDecoder decoder;
  decoder.defineKey("\033OP", Key::F1);
  decoder.defineKey("\033[[A", Key::F1);
  decoder.defineKey("\033[1;5D", Key::CtrlLeft);
  decoder.defineKey("\033[H", Key::Home);
  decoder.defineKey("\033[H", Key::End);  // the first definition stands
  decoder.defineKey("\033Ok", 0);         // a key to drop
  decoder.defineKey("\177", Key::Del);    // not an escape sequence
  const std::string F1 = "key -59", Esc = "char 27";
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::string> items;
  } cases[] = {
      {"a key", {"\033OP"}, {F1}},
      {"keys and text in one read",
       {"a\033[1;5D\033[Hb"},
       {"char 97", "key -115", "key -71", "char 98"}},
      {"a sequence split over two reads", {"\033[[", "A"}, {"wait", F1}},
      {"a lone escape is the Esc key once no more comes",
       {"\033"},
       {"wait", Esc}},
      {"Alt+x is Esc and x", {"\033x"}, {Esc, "char 120"}},
      {"two escapes", {"\033\033OP"}, {Esc, F1}},
      {"an escape and a bracket that nothing follows",
       {"\033["},
       {"wait", Esc, "char 91"}},
      {"a key defined to be dropped", {"\033Ok"}, {"dropped"}},
      {"an unknown control sequence is one key dropped",
       {"\033[1;2Dz\033[200~"},
       {"dropped", "char 122", "dropped"}},
      {"a bare final byte after SS3 is one key dropped",
       {"\033OZ"},
       {"dropped"}},
      {"a byte that ends no control sequence leaves Esc",
       {"\033[1\001"},
       {Esc, "char 91", "char 49", "char 1"}},
      {"a mouse report", {"\033[<0;11;6M"}, {"mouse"}},
      {"a mouse report split over reads",
       {"\033[", "<0;1", "1;6m"},
       {"wait", "wait", "mouse"}},
      {"a garbled mouse report ends at the bad byte",
       {"\033[<0;3;xq"},
       {"bad mouse", "char 113"}},
      {"a mouse report cut short for good",
       {"\033[<0;3"},
       {"wait", "bad mouse"}},
      {"UTF-8", {"\xC3\xA9\xE2\x96\x91"}, {"char 233", "char 9617"}},
      {"UTF-8 split over reads", {"\xE2\x96", "\x91"}, {"wait", "char 9617"}},
      {"an invalid byte",
       {"\xFF"
        "a"},
       {"dropped", "char 97"}},
      {"a character cut short for good", {"\xC3"}, {"wait", "dropped"}},
      {"control characters",
       {std::string("\003\000\177", 3)},
       {"char 3", "char 0", "char 127"}},
  };
  for (const Case& c : cases) {
    decoder.clear();
    EXPECT_EQ(decode(decoder, c.chunks), c.items) << c.name;
  }
  // Digits that never end a control sequence: once the decoder holds 32
  // bytes it takes them as they are, and stops waiting.
  decoder.clear();
  std::vector<std::string> digits = {Esc, "char 91"};
  digits.insert(digits.end(), 40, "char 49");
  EXPECT_EQ(decode(decoder, {"\033[" + std::string(40, '1')}), digits);
  std::setlocale(LC_CTYPE, saved.c_str());
}

// A larger window reports cells beyond the page: they move the pointer,
// clamped to the limits, and the click rule decides what counts.
TEST(InputDecoder, ReportsBeyondThePageMoveThePointerClamped) {
  resetTestState();
  ms_reset();
  ms_preset(1);                     // the viewer's: row 24, columns 23-57
  EXPECT_TRUE(feed("35;101;31M"));  // motion at column 100, row 30
  EXPECT_EQ(MouseDriver.x, 456);
  EXPECT_EQ(MouseDriver.y, 193);  // row 24 in the driver's limits
  EXPECT_TRUE(feed("0;11;41M"));  // a press at column 10, row 40
  EXPECT_EQ(MouseDriver.x, 184);
  EXPECT_EQ(MouseDriver.y, 193);
  EXPECT_EQ(MouseDriver.pressCount[0], 0);     // outside the rectangle
  EXPECT_EQ(MouseDriver.anyPressCount[0], 1);  // but a press anywhere
  // The list's column: a press on its row counts in any column.
  ms_preset(3);
  EXPECT_TRUE(feed("0;121;6M"));
  EXPECT_EQ(MouseDriver.pressCount[0], 1);
  EXPECT_EQ(MouseDriver.pressX[0], 1);
  EXPECT_EQ(MouseDriver.pressY[0], 40);
  // Far beyond anything: held, never wrapped.
  EXPECT_TRUE(feed("35;99999;99999M"));
  EXPECT_EQ(MouseDriver.x, 1);
  EXPECT_EQ(MouseDriver.y, 191);
}

}  // namespace
