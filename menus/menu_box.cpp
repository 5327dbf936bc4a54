// The menu convention, the press-key message box and the wait for a key or
// a click.  A selection is kept as a mouse y (row * 8), so that the mouse,
// which the menu presets confine to the pointer column of the item rows,
// and the keyboard always agree on the selected row.
#include "menus/menu_box.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "console/keyboard.h"
#include "console/mouse.h"
#include "console/video.h"
#include "screen/help.h"
#include "screen/screen_attributes.h"
#include "screen/settings.h"

namespace {

constexpr uint8_t PointerCharacter = 0x10;
constexpr uint8_t Blank = 0x20;
constexpr const char PressKeyTitle[] = "\xB5 Press key to continue \xC6";
constexpr size_t PressKeyMinimum = 21;
constexpr size_t PressKeyMaximum = 74;

// A press of the left button, else of the right one; its y in *y.
bool takePress(int16_t* y) {
  int16_t x, status, count;
  ms_press_info(0, &x, y, &status, &count);
  if (count == 0) ms_press_info(1, &x, y, &status, &count);
  return count != 0;
}

}  // namespace

void openMenuBox(const MenuBox& box) {
  if (ms_in_use() && box.hideMouse) ms_show(0);
  if (box.clearViewport)
    scr_scroll_window(0, 1, 79, int16_t(scr_rows() - 2), normalAttribute, 0);
  scr_scroll_window(box.x1, box.y1, box.x2, box.y2, menuAttribute, 0);
  scr_draw_frame(box.x1, box.y1, box.x2, box.y2, FrameCorners, FrameEdges,
                 &menuAttribute, 0, box.title);
  for (const MenuLabel& label : box.labels)
    scr_put_string(label.column, label.row, label.text, &menuAttribute, 0);
}

int16_t startMenuPointer(const MenuBox& box) {
  if (ms_in_use())
    ms_preset(box.preset);
  else
    scr_put_char(box.pointerColumn, box.lastRow, PointerCharacter,
                 &pointerAttribute, 0, 0, 1);
  return int16_t(box.lastRow * 8);
}

void moveMenuPointer(const MenuBox& box, int16_t& selection, int16_t newRow) {
  if (ms_in_use()) {
    ms_set_position(int16_t(box.pointerColumn * 8), int16_t(newRow * 8));
  } else {
    scr_put_char(box.pointerColumn, int16_t(selection / 8), Blank,
                 &menuAttribute, 0, 0, 1);
    scr_put_char(box.pointerColumn, newRow, PointerCharacter, &pointerAttribute,
                 0, 0, 1);
  }
  selection = int16_t(newRow * 8);
}

int16_t chooseMenuRow(const MenuBox& box, int16_t& selection,
                      const std::string& dataDirectory) {
  for (;;) {
    int16_t pressY;
    if (ms_in_use() && takePress(&pressY)) {
      selection = pressY;
      return int16_t(selection / 8);
    }
    if (!kbd_ready()) continue;
    if (ms_in_use()) {
      int16_t x, buttons;
      ms_get_position(&x, &selection, &buttons);
    }
    switch (kbd_read()) {
      case Key::Down:
        if (selection < box.lastRow * 8)
          moveMenuPointer(box, selection, int16_t(selection / 8 + 1));
        break;
      case Key::Up:
        if (selection > box.firstRow * 8)
          moveMenuPointer(box, selection, int16_t(selection / 8 - 1));
        break;
      case Key::Enter:
        return int16_t(selection / 8);
      case Key::F7:
        showHelpFile(dataDirectory, "3");
        break;
      default:
        break;
    }
  }
}

void pressKeyBox(int16_t row, const char* text) {
  // A text longer than the box can hold is cut rather than drawn off screen.
  std::string shown(text, std::min(std::strlen(text), PressKeyMaximum));
  int16_t w = int16_t(std::max(shown.size(), PressKeyMinimum));
  int16_t x1 = int16_t((74 - w) / 2);
  int16_t x2 = int16_t(x1 + w + 5);
  int16_t bottom = int16_t(row + 2);
  scr_scroll_window(x1, row, x2, bottom, alertAttribute, 0);
  scr_draw_frame(x1, row, x2, bottom, FrameCorners, FrameEdges, &alertAttribute,
                 0, PressKeyTitle);
  scr_put_string(int16_t(x1 + 3), int16_t(row + 1), shown.c_str(),
                 &alertAttribute, 0);
  waitKeyOrClick();
  scr_scroll_window(x1, row, x2, bottom, normalAttribute, 0);
}
