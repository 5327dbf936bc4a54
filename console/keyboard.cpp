// DOS console input over a byte queue that the back end fills.  Waiting
// means showing the screen and letting the back end block on the terminal.
#include "console/keyboard.h"

#include "console/backend.h"

KeyboardQueueState KeyboardQueue;

namespace {

// Function 0x08: one byte, waiting for it.  Without a back end nothing can
// arrive, and Esc stands in so that no caller waits forever.
uint8_t readByte() {
  while (KeyboardQueue.bytes.empty()) {
    ConsoleBackend* backend = console_backend();
    if (!backend) return static_cast<uint8_t>(Key::Esc);
    console_present();
    backend->waitInput(-1);
  }
  uint8_t byte = KeyboardQueue.bytes.front();
  KeyboardQueue.bytes.pop_front();
  return byte;
}

}  // namespace

KeyCode kbd_read() {
  int16_t result = 0;
  int16_t sign = 1;
  while (result == 0) {
    result = static_cast<int16_t>(readByte() * sign);
    sign = -1;
  }
  return result;
}

uint8_t kbd_ready() { return kbd_ready_within(-1); }

uint8_t kbd_ready_within(int32_t timeoutMs) {
  if (KeyboardQueue.bytes.empty()) {
    ConsoleBackend* backend = console_backend();
    if (!backend) return 0;
    console_present();
    backend->waitInput(timeoutMs < 0 ? -1 : timeoutMs);
  }
  return KeyboardQueue.bytes.empty() ? 0 : 255;
}

void kbd_push_byte(uint8_t byte) { KeyboardQueue.bytes.push_back(byte); }

void kbd_push_key(KeyCode key) {
  if (key > 0 && key <= 255) {
    kbd_push_byte(static_cast<uint8_t>(key));
  } else if (key < 0 && key >= -255) {
    kbd_push_byte(0);
    kbd_push_byte(static_cast<uint8_t>(-key));
  }
}

bool kbd_queue_empty() { return KeyboardQueue.bytes.empty(); }

void resetKeyboard() { KeyboardQueue.bytes.clear(); }
