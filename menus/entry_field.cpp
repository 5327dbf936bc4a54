// The one-line text entry dialog and its field editor.  The editor works on
// the caller's buffer in place; pos is the index into the text, and never
// passes the last byte the text may hold.  A field holds a text of up to
// its width, or of up to its capacity when that is larger: the field then
// shows the part of the text around the cursor, from index scroll on, and
// the cursor column relative to the field is pos - scroll.
#include "menus/entry_field.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "console/cp437.h"
#include "console/keyboard.h"
#include "console/video.h"
#include "screen/help.h"
#include "screen/screen_attributes.h"

namespace {

constexpr uint8_t Blank = 0x20;

// The blank to "z" (to "~" in file names), and every code page 437
// character from 0x80 up: the keyboard delivers those only for characters
// the terminal sent that code page 437 has.
bool acceptsCharacter(int16_t key, bool fileName) {
  return (key >= 32 && key <= (fileName ? 126 : 122)) ||
         (key >= 0x80 && key <= 0xFF);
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
            d.fileName, d.capacity, d.dataDirectory);
  scr_scroll_window(d.col, d.row, x2, y2, normalAttribute, 0);
}

int16_t editField(int16_t col, int16_t row, char* buffer, int16_t width,
                  const uint8_t* attr, bool fileName, int16_t capacity,
                  const std::string* dataDirectory) {
  if (width < 1) {
    buffer[0] = 0;
    return Key::Esc;
  }
  if (capacity < width) capacity = width;
  // A starting text longer than the field holds is cut to it.
  if (std::strlen(buffer) > size_t(capacity)) buffer[capacity] = 0;
  int16_t insert = 0;
  scr_scroll_window(col, row, int16_t(col + width - 1), row, *attr, 0);
  auto length = [&] { return int16_t(std::strlen(buffer)); };
  int16_t pos = length();
  if (pos == capacity) pos = int16_t(capacity - 1);
  // The index of the text shown in the first cell.  It stays 0 while the
  // text and the cursor fit in the field.
  int16_t scroll = 0;
  auto keepCursorShown = [&] {
    // The field stays filled as far as the text allows, and shows the
    // cursor's cell.
    int16_t last = std::min<int16_t>(length(), int16_t(capacity - 1));
    scroll = std::min<int16_t>(scroll,
                               std::max<int16_t>(0, int16_t(last - width + 1)));
    if (pos < scroll) scroll = pos;
    if (pos > scroll + width - 1) scroll = int16_t(pos - width + 1);
  };
  // The cells of the field: the shown part of the text, then blanks.
  auto drawField = [&] {
    size_t shown = std::min(size_t(width), size_t(length() - scroll));
    std::string part(buffer + scroll, shown);
    scr_put_string(col, row, part.c_str(), attr, 0);
    if (shown < size_t(width))
      scr_put_char(int16_t(col + int16_t(shown)), row, Blank, attr, 0, 0,
                   int16_t(width - int16_t(shown)));
  };
  auto placeCursor = [&] {
    keepCursorShown();
    drawField();
    scr_set_cursor(int16_t(col + pos - scroll), row, 0);
  };
  placeCursor();
  scr_show_cursor(insert);

  auto advance = [&] {
    if (pos < length() && pos < capacity - 1)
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
        break;
      case Key::Del:
        if (pos == len) {
          scr_beep();
          break;
        }
        std::memmove(buffer + pos, buffer + pos + 1, size_t(len - pos));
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
      case Key::Home:
      case Key::End:
        if (!fileName) {
          scr_beep();
          break;
        }
        pos = key == Key::Home ? int16_t(0)
                               : std::min<int16_t>(len, int16_t(capacity - 1));
        break;
      case Key::Ins:
        insert = int16_t(1 - insert);
        scr_show_cursor(insert);
        break;
      case Key::F7: {
        int16_t cursorCol, cursorRow;
        scr_get_cursor(&cursorCol, &cursorRow, 0);
        scr_hide_cursor();
        showHelpFile(dataDirectory ? *dataDirectory : std::string(), "2");
        scr_show_cursor(insert);
        scr_set_cursor(cursorCol, cursorRow, 0);
        break;
      }
      default:
        if (!acceptsCharacter(key, fileName)) {
          scr_beep();
          break;
        }
        if (insert && len >= capacity) {
          scr_beep();
          break;
        }
        if (insert)
          std::memmove(buffer + pos + 1, buffer + pos, size_t(len - pos + 1));
        else if (pos == len)
          buffer[len + 1] = 0;
        {
          unsigned char c = static_cast<unsigned char>(key);
          if (!fileName) c = cp437Capital(c);
          buffer[pos] = static_cast<char>(c);
        }
        advance();
        break;
    }
    placeCursor();
  }
}
