// Keyboard bytes into KeyCodes, and waiting through the back end.
#include "console/keyboard.h"

#include <vector>

#include "tests/support/harness.h"

namespace {

// Tests put input in the queue directly or script it as steps of the fixture's back end, then read
// it through the kbd_ calls. A wait takes steps from the script in order, so the order in which
// steps are added decides which call sees them.
class KeyboardTest : public ScreenTest {};

TEST_F(KeyboardTest, BytesBecomeKeyCodes) {
  struct Case {
    std::vector<uint8_t> bytes;
    KeyCode expected;
  } cases[] = {
      {{'a'}, 'a'},
      {{13}, Key::Enter},
      {{0x80}, 128},  // CP437 bytes stay positive
      {{0xFF}, 255},
      {{0, 72}, Key::Up},
      {{0, 65}, Key::F7},
      {{0, 132}, Key::CtrlPgUp},
      {{0, 0, 72}, Key::Up},  // a second byte of 0 is read past
      {{0, 0, 0, 83}, Key::Del},
  };
  // A byte left over would become the start of the next case's key, so the queue is checked after
  // each read.
  for (const Case& c : cases) {
    for (uint8_t b : c.bytes) kbd_push_byte(b);
    EXPECT_EQ(kbd_read(), c.expected);
    EXPECT_TRUE(kbd_queue_empty());
  }
}

TEST_F(KeyboardTest, PushKeyQueuesDosBytes) {
  // Key::F1 goes in as 0 and 59, while 200 is a plain character and stays one byte.
  const KeyCode keys[] = {'x', Key::F1, Key::CtrlRight, 200, Key::Esc};
  for (KeyCode k : keys) kbd_push_key(k);
  kbd_push_key(0);  // never a key
  EXPECT_EQ(KeyboardQueue.bytes,
            (std::deque<uint8_t>{'x', 0, 59, 0, 116, 200, 27}));
  for (KeyCode k : keys) EXPECT_EQ(kbd_read(), k);
}

TEST_F(KeyboardTest, ReadyDoesNotConsumeAndIsZeroAfterTheRead) {
  kbd_push_key(Key::F3);
  EXPECT_EQ(kbd_ready(), 255);
  EXPECT_EQ(kbd_ready(), 255);
  EXPECT_EQ(kbd_read(), Key::F3);
  script().key('q');  // arrives during the next wait, not before
  EXPECT_EQ(kbd_ready(), 255);
  EXPECT_EQ(kbd_read(), 'q');
  // A step that brings no key ends the wait with nothing queued, hence 0.
  script().then([] {});
  EXPECT_EQ(kbd_ready(), 0);
}

TEST_F(KeyboardTest, WaitingShowsTheScreenFirst) {
  // Stays at -1 if the step never runs, so the check also proves that the wait took place.
  int shownBefore = -1;
  script().then([&] { shownBefore = script().presents(); });
  kbd_ready();
  EXPECT_EQ(shownBefore, 1);
}

TEST_F(KeyboardTest, ReadWaitsThroughEventsWithoutKeys) {
  int checks = 0;
  script()
      .then([&] { ++checks; })
      .move(3, 3)
      .then([&] { ++checks; })
      .key(Key::Down);
  EXPECT_EQ(kbd_read(), Key::Down);
  EXPECT_EQ(checks, 2);
  EXPECT_EQ(script().pending(), 0u);
}

TEST_F(KeyboardTest, WaitsEndWithInputOrAtTheTimeGiven) {
  script().then([] {}).then([] {}).then([] {}).key('k');
  EXPECT_EQ(kbd_ready(), 0);
  EXPECT_EQ(kbd_ready_within(250), 0);
  EXPECT_EQ(kbd_ready_within(0), 0);
  EXPECT_EQ(kbd_read(), 'k');
  kbd_push_key('q');
  EXPECT_EQ(kbd_ready_within(250), 255);  // queued: no wait
  // In order: kbd_ready without limit, the two timed waits, then kbd_read without limit. The last
  // timed call found 'q' queued and adds no entry.
  EXPECT_EQ(script().waitTimeouts(), (std::vector<int>{-1, 250, 0, -1}));
}

TEST_F(KeyboardTest, ExhaustedScriptEndsTheWait) {
  EXPECT_THROW(kbd_read(), ScriptExhausted);
  EXPECT_THROW(kbd_ready(), ScriptExhausted);
}

TEST_F(KeyboardTest, WithoutBackEndNothingWaits) {
  console_set_backend(nullptr);
  EXPECT_EQ(kbd_ready(), 0);
  EXPECT_EQ(kbd_read(), Key::Esc);
}

}  // namespace
