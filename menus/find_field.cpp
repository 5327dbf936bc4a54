// The find field on the status row.  It writes over the row's 80 cells,
// which it keeps and puts back; the row it writes is looked up again after
// every key, so that a resize, which moves the status row to the page's new
// last row, moves the field with it.
#include "menus/find_field.h"

#include <cstdint>
#include <cstring>

#include "console/cp437.h"
#include "console/keyboard.h"
#include "console/mouse.h"
#include "console/video.h"
#include "screen/screen_attributes.h"
#include "screen/status_line.h"

namespace {

constexpr char Prompt[] = " Find:";
constexpr int16_t FieldColumn = 7;

// The row with the prompt and the text, the cursor after the text.
void drawFindRow(const std::string& text) {
  const int16_t row = statusRow();
  const uint8_t status = ScreenAttributes.statusAttribute;
  scr_put_char(0, row, ' ', &status, 0, 0, ScreenColumns);
  scr_put_string(0, row, Prompt, &status, 0);
  scr_put_char(FieldColumn, row, ' ', &entryFieldAttribute, 0, 0,
               int16_t(FindTextCapacity + 1));
  scr_put_string(FieldColumn, row, text.c_str(), &entryFieldAttribute, 0);
  scr_set_cursor(int16_t(FieldColumn + text.size()), row, 0);
}

// Any character from the blank up but Del, as the terminal delivers it in
// code page 437.
bool takesCharacter(KeyCode key) {
  return (key >= 32 && key <= 126) || (key >= 0x80 && key <= 0xFF);
}

}  // namespace

bool editFindField(std::string& text) {
  text.clear();
  if (ms_in_use()) ms_show(0);
  uint8_t saved[ScreenColumns][2];
  for (int16_t col = 0; col < ScreenColumns; ++col)
    scr_read_cell(col, statusRow(), &saved[col][0], &saved[col][1], 0, 0);
  scr_show_cursor(0);
  bool accepted = false;
  for (;;) {
    drawFindRow(text);
    KeyCode key = kbd_read();
    if (key == Key::Enter) {
      accepted = !text.empty();
      break;
    }
    if (key == Key::Esc) break;
    if (key == Key::Backspace) {
      if (!text.empty()) text.pop_back();
    } else if (takesCharacter(key) && text.size() < FindTextCapacity) {
      text += static_cast<char>(key);
    } else {
      scr_beep();
    }
  }
  scr_hide_cursor();
  for (int16_t col = 0; col < ScreenColumns; ++col)
    scr_put_char(col, statusRow(), saved[col][0], &saved[col][1], 0, 0, 1);
  if (ms_in_use()) {
    for (int16_t button = 0; button < 2; ++button)
      ms_press_info(button, nullptr, nullptr, nullptr, nullptr);
    ms_show(1);
  }
  if (!accepted) text.clear();
  return accepted;
}

size_t findFoldedText(const std::string& shown, const std::string& text,
                      size_t from) {
  if (text.empty() || shown.size() < text.size()) return std::string::npos;
  for (size_t at = from; at + text.size() <= shown.size(); ++at) {
    size_t k = 0;
    while (k < text.size() &&
           cp437Capital(static_cast<unsigned char>(shown[at + k])) ==
               cp437Capital(static_cast<unsigned char>(text[k])))
      ++k;
    if (k == text.size()) return at;
  }
  return std::string::npos;
}
