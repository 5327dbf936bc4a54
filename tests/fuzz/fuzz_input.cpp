// The terminal-free input decoder on arbitrary input: the bytes are taken as
// UTF-8 text the terminal sent (invalid sequences as single code points),
// "\033[<" opens an SGR mouse report whose body goes to the report reader,
// everything else is a typed character.  Checks that every queued byte reads
// back as a key and that the mouse driver's position stays inside its
// limits.
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <vector>

#include "console/input_decoder.h"
#include "console/keyboard.h"
#include "console/mouse.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Code points of the input: UTF-8 where it is valid, else one byte each.
std::vector<wint_t> codePoints(const uint8_t* data, size_t size) {
  std::vector<wint_t> out;
  for (size_t i = 0; i < size;) {
    uint8_t b = data[i];
    int extra = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 ? 1 : 0;
    if (b < 0x80 || extra == 0) {
      out.push_back(b);
      ++i;
      continue;
    }
    wint_t cp = b & (0x3F >> extra);
    bool valid = true;
    for (int k = 1; k <= extra && valid; ++k) {
      if (i + size_t(k) >= size || (data[i + k] & 0xC0) != 0x80)
        valid = false;
      else
        cp = (cp << 6) | (data[i + k] & 0x3F);
    }
    if (!valid) {
      out.push_back(b);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += size_t(extra) + 1;
  }
  return out;
}

void checkMouse() {
  const MouseDriverState& m = MouseDriver;
  if (m.x < m.xMin || m.x > m.xMax || m.y < m.yMin || m.y > m.yMax)
    fuzzFailure("mouse position outside its limits");
  for (int b = 0; b < 2; ++b)
    if (m.pressCount[b] < 0) fuzzFailure("negative press count");
}

}  // namespace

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
  std::vector<wint_t> input = codePoints(data, size);
  for (size_t i = 0; i < input.size(); ++i) {
    if (input[i] == 27 && i + 2 < input.size() && input[i + 1] == '[' &&
        input[i + 2] == '<') {
      SgrReportReader report;
      i += 3;
      while (i < input.size() && report.take(input[i])) ++i;
      report.deliver();
      checkMouse();
      continue;
    }
    decodeTypedCharacter(input[i]);
  }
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
