// The one-line text entry dialog and its field editor.
#pragma once

#include <cstdint>

struct EntryDialog {
  int16_t col;
  int16_t row;
  const char* title;
  uint16_t frameAttribute;
  uint16_t fieldAttribute;
  int16_t width;
  char* buffer;           // at least width + 1 bytes
  bool fileName = false;  // file names keep their case and take 32-126
};

void entryDialog(EntryDialog d);
// Returns 13 (Enter) or 27 (Esc, text emptied).
int16_t editField(int16_t col, int16_t row, char* buffer, int16_t width,
                  const uint8_t* attr, bool fileName = false);
