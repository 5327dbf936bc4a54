// consoledemo: the console library over the terminal back end, with nothing
// else.  It paints a frame, every CP437 glyph and a row of attributes, and
// writes each key and mouse press it receives:
//   row 13      "LAST #nnnn KEY k" or "LAST #nnnn PRESS b col row"
//   rows 14-23  the same lines, newest at the bottom
// It polls the mouse and the keyboard in turn as the program's screens do,
// and ends on F10 or q (status 0).  u, b and h show an underline or a block
// cursor at column 20 of row 24, or hide it.  -K leaves the mouse alone.
#include <cstdio>
#include <cstring>

#include "console/backend.h"
#include "console/environment.h"
#include "console/keyboard.h"
#include "console/mouse.h"
#include "console/video.h"
#include "terminal/terminal.h"

namespace {

const uint8_t Normal = 0x07;
const uint8_t FrameAttr = 0x1B;
const uint8_t LabelAttr = 0x0E;
const int16_t FirstLogRow = 14;
const int16_t LastLogRow = 23;

int eventCount = 0;

void paintGlyphs() {
  for (int b = 0; b < 256; ++b) {
    int16_t row = static_cast<int16_t>(2 + b / 32);
    int16_t col = static_cast<int16_t>(6 + (b % 32) * 2);
    if (b % 32 == 0) {
      char label[8];
      std::snprintf(label, sizeof label, "%02X", b);
      scr_put_string(2, row, label, &LabelAttr, 0);
    }
    scr_put_char(col, row, static_cast<uint8_t>(b), &Normal, 0, 0, 1);
  }
}

// Sixteen backgrounds (the upper eight bright, as blinking is off), and the
// attributes the program uses most.
void paintAttributes() {
  scr_put_string(2, 11, "ATTR", &LabelAttr, 0);
  for (int bg = 0; bg < 16; ++bg) {
    uint8_t attr = static_cast<uint8_t>(bg << 4 | (bg == 15 ? 0 : 15));
    char text[4];
    std::snprintf(text, sizeof text, " %X ", bg);
    scr_put_string(static_cast<int16_t>(7 + bg * 3), 11, text, &attr, 0);
  }
  const uint8_t samples[] = {0xE0, 0x5E, 0x1B, 0x1E, 0x4F, 0x0A, 0x70};
  for (int i = 0; i < 7; ++i) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", samples[i]);
    scr_put_string(static_cast<int16_t>(56 + i * 3), 11, text, &samples[i], 0);
  }
}

void paintScreen() {
  scr_clear_screen(Normal);
  scr_draw_frame(0, 0, 79, 12, FrameCorners, FrameEdges, &FrameAttr, 0,
                 "\xb5 consoledemo \xc6");
  paintGlyphs();
  paintAttributes();
  const uint8_t status = 0x70;
  scr_put_char(0, 24, ' ', &status, 0, 0, 80);
  scr_put_string(1, 24, "F10 or q: quit", &status, 0);
}

void logEvent(const char* text) {
  char line[81];
  std::snprintf(line, sizeof line, "#%04d %s", ++eventCount, text);
  scr_scroll_window(0, FirstLogRow, 79, LastLogRow, Normal, 1);
  scr_put_string(0, LastLogRow, line, &Normal, 0);
  char last[81];
  std::snprintf(last, sizeof last, "LAST %-74.74s", line);
  scr_put_string(0, 13, last, &LabelAttr, 0);
}

void pollMouse() {
  for (int16_t button = 0; button < 2; ++button) {
    int16_t x, y, status, count;
    if (ms_press_info(button, &x, &y, &status, &count) == 0) continue;
    char text[64];
    std::snprintf(text, sizeof text, "PRESS %d %d %d%s", button, x / 8, y / 8,
                  count > 1 ? " (more)" : "");
    logEvent(text);
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool useMouse = !(argc > 1 && std::strcmp(argv[1], "-K") == 0);
  ConsoleBackend* backend = createTerminalBackend(readEnvironment());
  if (!backend) return 1;
  console_set_backend(backend);
  int16_t mode = scr_get_mode() == 7 ? 7 : 3;
  scr_set_mode(mode);
  scr_hide_cursor();
  scr_set_blink(0);
  paintScreen();
  // The pointer may go anywhere on the page, which is as tall as the
  // terminal.
  if (useMouse && ms_reset() != 0)
    ms_configure(0x00FF, 0x7000, 0, 639, 0, int16_t(scr_rows() * 8 - 1), 320,
                 96);
  for (;;) {
    if (useMouse) pollMouse();
    if (!kbd_ready()) continue;
    KeyCode key = kbd_read();
    char text[32];
    std::snprintf(text, sizeof text, "KEY %d", key);
    logEvent(text);
    if (key == Key::F10 || key == 'q') break;
    if (key == 'u' || key == 'b') scr_show_cursor(key == 'b');
    if (key == 'h') scr_hide_cursor();
    scr_set_cursor(20, 24, 0);
  }
  if (useMouse) ms_show(0);
  scr_set_mode(mode);
  scr_set_blink(1);
  console_release();
  return 0;
}
