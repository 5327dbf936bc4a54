// The recipe list window, and the conventions the keyword and code pickers
// share with it (control column, cursor, range indicator, input loop).
//
// Screen rows: 0 header, 1 up arrow, then the list rows, the down arrow, the
// buttons and the status row at the bottom of the page: on a page of R rows
// R - 5 list rows (2 to R - 4), the down arrow on R - 3, the buttons on
// R - 2, the status row on R - 1; on a 25-row page 2-21, 22, 23 and 24.
// Column 0 of rows 1 to R - 2 is the control column.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "console/keyboard.h"
#include "lists/list_context.h"

// How the viewer goes on when the list closes: the recipe that was current
// is still selected and current again (its place among the selected ones
// recounted), or the viewer moves to its first selected recipe.
enum class ListExit : uint8_t { ShowCurrent, ShowFirst };

ListExit showRecipeList(ListContext& lists);
void showRecipePage(ListContext& lists, int16_t top);
void drawRecipeRow(ListContext& lists, int16_t recipe, int16_t slot);
void toggleRecipeAtRow(ListContext& lists, int16_t row);
void selectAllOrNone(ListContext& lists, int16_t row);
void invertSelection(ListContext& lists);
// "%4d-%-4d" of the first and last row of the page at column 70 of row 0;
// for an empty list (last < first) the count 0 alone.
void showRangeIndicator(int32_t first, int32_t last);
void moveListCursor(int16_t fromRow, int16_t toRow);

// Rows of the list screens: the two at the top stay, the others follow the
// bottom of the page (its rows now, scr_rows).
inline constexpr int16_t ListUpRow = 1;
inline constexpr int16_t ListFirstRow = 2;
int16_t listLastRow();
int16_t listDownRow();
int16_t listButtonRow();
// The rows of a page of the list (20 on a 25-row page).
int16_t listPageSize();

// The mouse pointer hidden and shown again around screen writes (nothing
// without a mouse).  Hides nest: every hide needs its show.
void hideMousePointer();
void showMousePointer();
// After marks were rewritten with the pointer hidden: the pointer shown
// again, or without a mouse the cursor cell highlighted anew (a rewritten
// mark loses the highlight).
void showPointerOrCursor(int16_t cursorRow);
// One character in the control column (column 0) in the control attribute.
void writeControlChar(int16_t row, uint8_t ch);
// The cursor at the button row: mouse preset 3 with a mouse, else the
// highlighted cell.
void startListCursor(int16_t& cursorRow);

// What a list screen (the recipe list, the keyword and the code picker)
// does for the commands the three share; runListScreen dispatches the rows
// and keys of the list conventions to these.
struct ListScreen {
  int16_t* cursorRow;
  // The pages of the screen: shows the page from a row (clamped), the row
  // on top now, how many rows there are.  Empty: the screen has one page,
  // and the arrows and page keys do nothing.
  std::function<void(int16_t top)> showPage = {};
  std::function<int16_t()> pageTop = {};
  std::function<int16_t()> rowCount = {};
  // Enter or a left press on rows 2-21 (the cursor then moves down a row),
  // and Ctrl+Enter or a right press there.
  std::function<void(int16_t row)> toggleRow = {};
  std::function<void(int16_t row)> markAll = {};
  // The button on row 23: Enter or a left press (first), else Ctrl+Enter
  // or a right press; true ends the screen.
  std::function<bool(bool first)> button = {};
  // A key the conventions leave to the screen; true ends the screen.
  std::function<bool(KeyCode key)> key = {};
  // Draws the screen anew on a page of another height (the terminal was
  // resized): what it shows kept, its cursor row already fitted.
  std::function<void()> redraw = {};
  // The text of row i that "/", "n" and "N" look in, and the text found
  // last (kept from one opening to the next); without them, and without
  // pages, the screen finds nothing.
  std::function<std::string(int32_t i)> rowText = {};
  std::string* findText = nullptr;
  // Where the help text of F7 is (CSNRPATH, or empty).
  const std::string* dataDirectory = nullptr;
};
// Runs the screen's input loop until a command ends it.  Shared keys: Up,
// Down, Home, End (cursor), the page keys, F7 (help "4"), F8, Ctrl+X, q and
// Esc (end).  When the page's height changes (while it waits, or during a
// command), the cursor row is fitted to it and the screen redrawn.
void runListScreen(const ListScreen& screen);

// One input of a list screen.  Presses (left, then right) come before keys;
// the cursor row follows the row of a press, and with a mouse the row of the
// pointer when a key is read.  Resized: the page no longer has the rows
// given.
enum class ListInputKind : uint8_t { LeftPress, RightPress, Key, Resized };
struct ListInput {
  ListInputKind kind;
  KeyCode key;  // for Key
};
ListInput nextListInput(int16_t& cursorRow, int16_t pageRows);
// Up/F2, Down/F3, Home and End: moves the cursor within rows 1 to the
// button row and returns true; any other key returns false.
bool moveCursorForKey(int16_t& cursorRow, KeyCode key);
// The cursor row that stands for cursorRow, drawn on a page of fromRows
// rows, on the page now: the up arrow and the rows of the list stay (held
// to the list's last row), the down arrow and the button row stay the down
// arrow and the button row.
int16_t fitCursorRow(int16_t cursorRow, int16_t fromRows);
// The page keys (PgUp/F1, PgDn/F4, Ctrl+PgUp/Ctrl+F1, Ctrl+PgDn/Ctrl+F4,
// Ctrl+Home, Ctrl+End) give the new page top for a list of count rows.
bool pageTargetForKey(KeyCode key, int16_t pageTop, int16_t count,
                      int16_t& target);
// The page clamp: the last page is full when there are a page of rows or
// more, and a list of a page or fewer starts at 0.
int32_t clampPageTop(int32_t top, int32_t count);
// top + delta, held within the 16-bit range (the page clamp does the rest).
int16_t offsetPageTop(int16_t top, int32_t delta);
