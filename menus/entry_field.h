// The one-line text entry dialog and its field editor.
#pragma once

#include <cstdint>
#include <string>

// The longest name the file-name dialogs hold (a path of the system).
inline constexpr int16_t FileNameCapacity = 4095;

struct EntryDialog {
  int16_t col;
  int16_t row;
  const char* title;
  uint16_t frameAttribute;
  uint16_t fieldAttribute;
  int16_t width;  // cells of the field
  char* buffer;   // at least capacity + 1 bytes
  // File names keep their case, take 32-126, and Home and End move to the
  // ends of the text.
  bool fileName = false;
  // The longest text; 0: width.  A text longer than the field scrolls in
  // it, so that the cursor's cell is always shown.
  int16_t capacity = 0;
  // The data directory of the help text F7 shows (CSNRPATH, or empty).
  const std::string* dataDirectory = nullptr;
};

void entryDialog(EntryDialog d);
// Returns 13 (Enter) or 27 (Esc, text emptied).  The text holds at most
// capacity bytes (0: width) and buffer at least capacity + 1.  F7 shows the
// help text of dataDirectory (none given: the places without CSNRPATH).
int16_t editField(int16_t col, int16_t row, char* buffer, int16_t width,
                  const uint8_t* attr, bool fileName = false,
                  int16_t capacity = 0,
                  const std::string* dataDirectory = nullptr);
