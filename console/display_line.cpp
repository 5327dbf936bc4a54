/*
 * Walks a row's bytes with the same escape rule twice, once to draw them and once to collect them.
 */
#include "console/display_line.h"

#include "console/video.h"

void drawDisplayLine(int16_t column, int16_t row, const char* text) {
  scr_set_cursor(column, row, 0);
  uint8_t attribute = 0x07;
  const unsigned char* at = reinterpret_cast<const unsigned char*>(text);
  while (*at && column < ScreenColumns) {
    if (*at == AttributeEscape) {
      // A lone ESC at the end stops here; skipping two bytes would step over the NUL.
      if (!at[1]) break;
      attribute = at[1];
      at += 2;
      continue;
    }
    scr_put_char(-1, -1, *at++, &attribute, 0, 1, 1);
    ++column;
  }
}

std::string shownCharacters(const char* text) {
  std::string shown;
  const unsigned char* at = reinterpret_cast<const unsigned char*>(text);
  // Counts from column 0, whereas a row drawn from column 70 shows only 10.
  while (*at && shown.size() < size_t(ScreenColumns)) {
    if (*at == AttributeEscape) {
      if (!at[1]) break;
      at += 2;
      continue;
    }
    shown += static_cast<char>(*at++);
  }
  return shown;
}
