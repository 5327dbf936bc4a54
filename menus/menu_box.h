// The menu convention shared by every pop-up menu, the press-key message box
// and the wait for a key or a click.
//
// Every menu is described by a MenuBox: its box, title, labels, item rows,
// pointer column and mouse preset.  The menu routine opens it with
// openMenuBox, writes its values, places the pointer with startMenuPointer
// and then calls chooseMenuRow in a loop: it returns the row (0-24) on
// which the user chose (Enter, or a left or right press whose y it takes),
// having handled Up, Down and F7 (help "3") itself.  A press whose row
// matches no item is returned as it is; the menu ignores it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// A text of the menu written when it opens (an item's label, or a label
// that is no item).
struct MenuLabel {
  int16_t column, row;
  const char* text;
};

struct MenuBox {
  int16_t x1, y1, x2, y2;
  const char* title;
  std::span<const MenuLabel> labels = {};
  int16_t firstRow, lastRow;  // item rows; the last is the exit item
  int16_t pointerColumn;
  int16_t preset;         // mouse preset
  bool clearViewport;     // clear the working area (rows 1-23) first
  bool hideMouse = true;  // false for a menu opened over another one
};

// Steps of opening: hide the mouse, clear the working area (rows 1 to the
// row above the status row, when asked), clear the box in menuAttribute,
// frame and title, the labels.  Boxes stand where their MenuBox puts them,
// from the top left, whatever the page's height.
void openMenuBox(const MenuBox& box);
// Selects the mouse preset (pointer on the exit row), or without a mouse
// writes the pointer there.  Returns the MenuSelection: lastRow * 8.
int16_t startMenuPointer(const MenuBox& box);
// Moves the keyboard pointer (or the mouse) from the selection to newRow.
void moveMenuPointer(const MenuBox& box, int16_t& selection, int16_t newRow);
// Polls until a choice; returns its row (selection / 8).
int16_t chooseMenuRow(const MenuBox& box, int16_t& selection,
                      const std::string& dataDirectory);

// The red press-key box: text framed at the given row, centred, until a key
// or a click; the box is then blanked.
void pressKeyBox(int16_t row, const char* text);
