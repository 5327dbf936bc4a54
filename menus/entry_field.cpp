// The one-line text entry dialog and its field editor.  The editor works on
// the caller's buffer in place; pos is both the index into the text and the
// cursor column relative to the field, and never passes the last cell.
#include "menus/entry_field.h"

#include <cstring>

#include "console/keyboard.h"
#include "console/video.h"
#include "screen/help.h"
#include "screen/screen_attributes.h"

namespace {

constexpr uint8_t Blank = 0x20;

bool acceptsCharacter(int16_t key, bool fileName) {
  return key >= 32 && key <= (fileName ? 126 : 122);
}

}  // namespace

void entryDialog(EntryDialog d) {
  int16_t x2 = int16_t(d.col + d.width + 3);
  int16_t y2 = int16_t(d.row + 2);
  uint8_t frame = uint8_t(d.frameAttribute & 0xFF);
  uint8_t field = uint8_t(d.fieldAttribute & 0xFF);
  scr_scroll_window(d.col, d.row, x2, y2, frame, 0);
  scr_draw_frame(d.col, d.row, x2, y2, FrameCorners, FrameEdges, &frame, 0,
                 d.title);
  editField(int16_t(d.col + 2), int16_t(d.row + 1), d.buffer, d.width, &field,
            d.fileName);
  scr_scroll_window(d.col, d.row, x2, y2, normalAttribute, 0);
}

int16_t editField(int16_t col, int16_t row, char* buffer, int16_t width,
                  const uint8_t* attr, bool fileName) {
  if (width < 1) {
    buffer[0] = 0;
    return Key::Esc;
  }
  // A starting text longer than the field is cut to it.
  if (std::strlen(buffer) > size_t(width)) buffer[width] = 0;
  int16_t insert = 0;
  scr_scroll_window(col, row, int16_t(col + width - 1), row, *attr, 0);
  scr_put_string(col, row, buffer, attr, 0);
  int16_t pos = int16_t(std::strlen(buffer));
  if (pos == width) pos = int16_t(width - 1);
  scr_set_cursor(int16_t(col + pos), row, 0);
  scr_show_cursor(insert);

  auto length = [&] { return int16_t(std::strlen(buffer)); };
  auto redrawFrom = [&](int16_t from) {
    scr_put_string(int16_t(col + from), row, buffer + from, attr, 0);
  };
  auto advance = [&] {
    if (pos < length() && pos < width - 1)
      ++pos;
    else
      scr_beep();
  };

  for (;;) {
    KeyCode key = kbd_read();
    int16_t len = length();
    switch (key) {
      case Key::Enter:
        scr_hide_cursor();
        return Key::Enter;
      case Key::Esc:
        buffer[0] = 0;
        scr_hide_cursor();
        return Key::Esc;
      case Key::Backspace:
        if (pos == 0) {
          scr_beep();
          break;
        }
        std::memmove(buffer + pos - 1, buffer + pos, size_t(len - pos + 1));
        --pos;
        redrawFrom(pos);
        scr_put_char(int16_t(col + len - 1), row, Blank, attr, 0, 0, 1);
        break;
      case Key::Del:
        if (pos == len) {
          scr_beep();
          break;
        }
        std::memmove(buffer + pos, buffer + pos + 1, size_t(len - pos));
        redrawFrom(pos);
        scr_put_char(int16_t(col + len - 1), row, Blank, attr, 0, 0, 1);
        break;
      case Key::Left:
        if (pos == 0)
          scr_beep();
        else
          --pos;
        break;
      case Key::Right:
        advance();
        break;
      case Key::Ins:
        insert = int16_t(1 - insert);
        scr_show_cursor(insert);
        break;
      case Key::F7: {
        int16_t cursorCol, cursorRow;
        scr_get_cursor(&cursorCol, &cursorRow, 0);
        scr_hide_cursor();
        showHelpFile("2");
        scr_show_cursor(insert);
        scr_set_cursor(cursorCol, cursorRow, 0);
        break;
      }
      default:
        if (!acceptsCharacter(key, fileName)) {
          scr_beep();
          break;
        }
        if (insert && len >= width) {
          scr_beep();
          break;
        }
        if (insert)
          std::memmove(buffer + pos + 1, buffer + pos, size_t(len - pos + 1));
        else if (pos == len)
          buffer[len + 1] = 0;
        {
          char c = char(key);
          if (!fileName && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
          buffer[pos] = c;
        }
        redrawFrom(pos);
        advance();
        break;
    }
    scr_set_cursor(int16_t(col + pos), row, 0);
  }
}
