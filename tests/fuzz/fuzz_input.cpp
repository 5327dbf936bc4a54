// The terminal-free input decoder on arbitrary input, as the terminal back
// end drives it: the bytes arrive in reads of a few bytes each, what they
// give is handed on after each read, and at the end, once no more comes,
// the rest is taken as it is.  Checks that each step takes bytes or waits
// without taking any, that the end always takes some (no endless wait),
// that every key is one, that every queued byte reads back as a key and
// that the mouse driver's position stays inside its limits.
#include <clocale>
#include <cstddef>
#include <cstdint>

#include "console/input_decoder.h"
#include "console/keyboard.h"
#include "console/mouse.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/harness.h"

namespace {

// Sequences as a terminfo entry and the known lists give them: keys, a key
// to drop, and one that begins another (the console's F1 after "\033[[").
constexpr struct {
  const char* sequence;
  KeyCode key;
} Keys[] = {
    {"\033OP", Key::F1},    {"\033[[A", Key::F1},
    {"\033[A", Key::Up},    {"\033[1;5D", Key::CtrlLeft},
    {"\033[5~", Key::PgUp}, {"\033[21~", Key::F10},
    {"\033Ok", 0},          {"\033[1;2P", Key::ShiftF1},
    {"\033[H", Key::Home},  {"\033OM", Key::Enter},
};

void checkMouse() {
  const MouseDriverState& m = MouseDriver;
  if (m.x < m.xMin || m.x > m.xMax || m.y < m.yMin || m.y > m.yMax)
    fuzzFailure("mouse position outside its limits");
  for (int b = 0; b < 2; ++b)
    if (m.pressCount[b] < 0) fuzzFailure("negative press count");
}

// One step: false when the decoder waits for more.
bool step(TerminalInputDecoder& decoder, bool noMoreComing) {
  size_t before = decoder.pending();
  DecodedInput in = decoder.next(noMoreComing);
  if (in.kind == InputKind::Incomplete) {
    if (decoder.pending() != before) fuzzFailure("a wait took bytes");
    if (noMoreComing) fuzzFailure("a wait once no more comes");
    return false;
  }
  if (decoder.pending() >= before) fuzzFailure("a step took no byte");
  switch (in.kind) {
    case InputKind::Key:
      if (in.key == 0) fuzzFailure("a key of 0");
      kbd_push_key(in.key);
      break;
    case InputKind::Character:
      decodeTypedCharacter(in.character);  // Ctrl+C and Ctrl+Z: not queued
      break;
    case InputKind::Mouse:
      in.report.deliver();
      checkMouse();
      break;
    default:
      break;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::setlocale(LC_CTYPE, "C.UTF-8");  // characters as a UTF-8 terminal
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  beginInput(size_t{1} << 20);
  ms_reset();
  // Limits from the first byte: full screen, a menu column, or the viewer's
  // row, so that the click rule meets both of its cases.
  int16_t preset = size > 0 ? int16_t(data[0] % 8) : 0;
  if (preset > 0)
    ms_preset(preset);
  else
    ms_set_limits(1, 0, 639, 0, 199);
  TerminalInputDecoder decoder;
  for (const auto& k : Keys) decoder.defineKey(k.sequence, k.key);
  // Reads of 1 to 7 bytes, so that sequences and characters are cut.
  for (size_t at = 0, n = 1; at < size; at += n, n = n % 7 + 1) {
    if (n > size - at) n = size - at;
    decoder.append(reinterpret_cast<const char*>(data + at), n);
    while (!decoder.empty() && step(decoder, false)) {
    }
  }
  while (!decoder.empty()) step(decoder, true);
  while (!kbd_queue_empty()) {
    KeyCode key = kbd_read();
    if (key == 0) fuzzFailure("kbd_read returned 0");
  }
  int16_t x, y, status, count;
  ms_press_info(0, &x, &y, &status, &count);
  ms_press_info(1, &x, &y, &status, &count);
  checkMouse();
  endInput();
  return 0;
}
