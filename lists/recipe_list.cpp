// The recipe list window: twenty recipes a page, each with its selection
// mark in the control column, and the input loop that the keyword and code
// pickers share.  Nothing of the list is cached: every row is read back
// from the collection file (its .RH line and the line after it) when drawn.
#include "select/recipe_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "collection/collection_file.h"
#include "collection/collection_follow.h"
#include "collection/recipe_index.h"
#include "console/display_line.h"
#include "console/mouse.h"
#include "console/video.h"
#include "format/escapes.h"
#include "format/macros.h"
#include "screen/help.h"
#include "screen/screen_attributes.h"
#include "screen/settings.h"
#include "screen/status_line.h"
#include "screen/terminal_text.h"
#include "select/select_options.h"

RecipeListState RecipeList;

namespace {

constexpr uint8_t MarkSelected = 0x10;
constexpr uint8_t UpArrow = 0x18;
constexpr uint8_t DownArrow = 0x19;
constexpr const char ListButton[] = "\xFB/\xFE";
constexpr const char RecipesLabel[] = " Recipes:     -";
constexpr int16_t LabelColumn = 60;
constexpr int16_t FileNameColumn = 7;
constexpr int16_t NameWidth = 15;
constexpr int16_t CodesWidth = 7;
// The viewer's out-of-range marker: its FirstRecipe then always redraws.
constexpr int16_t NoRecipe = 9999;

bool mouseInUse() { return Settings.mouse != 0; }

void putTitleText(int16_t col, const char* text) {
  scr_put_string(col, 0, text, &ScreenAttributes.titleAttribute, 0);
}

// Field n of line, padded with blanks or cut to width.
void appendFixedField(std::string& out, const char* line, int16_t n,
                      int16_t width) {
  char field[LineBufferSize];
  getField(line, n, field);
  std::string piece(field);
  piece.resize(size_t(width), ' ');
  out += piece;
}

// Reads the next collection line into line without its line end.
void readTrimmedLine(char* line) {
  readCollectionLine(line);
  trimLineEnd(line);
}

void writeRecipeMark(int16_t recipe, int16_t row) {
  writeControlChar(row, isSelected(recipe) ? MarkSelected : ' ');
}

// One past the last recipe on the page.
int16_t pageEnd() {
  return int16_t(std::min<int32_t>(RecipeList.pageTop + ListPageSize,
                                   RecipeIndex.recipeCount));
}

void writePageMark(int16_t recipe) {
  writeRecipeMark(recipe, int16_t(recipe - RecipeList.pageTop + ListFirstRow));
}

// The header row: the file name in the field between "File:" and the label,
// cut to its last characters when it is longer.
void drawListHeader() {
  scr_scroll_window(0, 0, 79, 0, ScreenAttributes.titleAttribute, 0);
  putTitleText(1, "File:");
  size_t room = size_t(LabelColumn - FileNameColumn);
  const std::string name = cellsOfTerminalText(CollectionFileName);
  std::string shown =
      name.size() > room ? name.substr(name.size() - room) : name;
  putTitleText(FileNameColumn, shown.c_str());
}

// The arrows, the button, the label and the cursor; then the page around
// the recipe that was current when the list opened.
void drawListFrameAndPage() {
  hideMousePointer();
  writeControlChar(ListUpRow, UpArrow);
  writeControlChar(ListDownRow, DownArrow);
  scr_put_string(0, ListButtonRow, ListButton, &controlAttribute, 0);
  putTitleText(LabelColumn, RecipesLabel);
  showMousePointer();
  startListCursor(RecipeList.cursorRow);
  RecipeList.pageTop = -1;
  showRecipePage(offsetPageTop(RecipeList.savedCurrentRecipe, -10));
}

void openSelectOptions() {
  showSelectOptions();
  drawListFrameAndPage();
}

// The recipe list's own keys: the Select Options menu and inverting.
bool listKey(KeyCode key) {
  if (key == Key::CtrlO || key == Key::F6) {
    openSelectOptions();
  } else if (key == Key::CtrlR) {
    invertSelection();
  }
  return false;
}

// The button opens the Select Options menu, or with Ctrl+Enter or a right
// press closes the list.
bool listButton(bool first) {
  if (!first) return true;
  openSelectOptions();
  return false;
}

// Enter or a left press (first), else Ctrl+Enter or a right press, on the
// cursor row; true when the screen ends.
bool rowCommand(const ListScreen& screen, bool first) {
  int16_t& row = *screen.cursorRow;
  const int32_t step = first ? ListPageSize : 100;
  if (row == ListUpRow || row == ListDownRow) {
    if (screen.showPage)
      screen.showPage(
          offsetPageTop(screen.pageTop(), row == ListUpRow ? -step : step));
  } else if (row >= ListFirstRow && row <= ListLastRow) {
    if (first) {
      screen.toggleRow(row);
      moveListCursor(row, int16_t(row + 1));
      row = int16_t(row + 1);
    } else {
      screen.markAll(row);
    }
  } else if (row == ListButtonRow) {
    return screen.button(first);
  }
  return false;
}

// A key on a list screen; true when the screen ends.
bool keyCommand(const ListScreen& screen, KeyCode key) {
  int16_t& row = *screen.cursorRow;
  int16_t target;
  if (key == Key::Enter) return rowCommand(screen, true);
  if (key == Key::CtrlEnter) return rowCommand(screen, false);
  if (moveCursorForKey(row, key)) return false;
  if (screen.showPage &&
      pageTargetForKey(key, screen.pageTop(), screen.rowCount(), target)) {
    screen.showPage(target);
    moveListCursor(row, row);
  } else if (key == Key::F7) {
    showHelpFile("4");
  } else if (key == Key::F8 || key == Key::CtrlX) {
    return true;
  } else if (screen.key) {
    return screen.key(key);
  }
  return false;
}

// Back to the viewer: the recipe that was current if it is still selected,
// else the first selected one.
ListExit leaveRecipeList() {
  if (mouseInUse()) {
    ms_show(0);
    ms_preset(1);
  }
  releaseRecipeNumber(&RecipeList.savedCurrentRecipe);
  int16_t saved = RecipeList.savedCurrentRecipe;
  if (saved >= 0 && saved < RecipeIndex.recipeCount && isSelected(saved)) {
    RecipeIndex.currentRecipe = saved;
    int16_t ordinal = 0;
    for (int16_t i = 0; i <= saved; ++i)
      if (isSelected(i)) ++ordinal;
    RecipeIndex.currentOrdinal = ordinal;
    return ListExit::ShowCurrent;
  }
  RecipeIndex.currentRecipe = NoRecipe;
  return ListExit::ShowFirst;
}

}  // namespace

void hideMousePointer() {
  if (mouseInUse()) ms_show(0);
}

void showMousePointer() {
  if (mouseInUse()) ms_show(1);
}

void showPointerOrCursor(int16_t cursorRow) {
  if (mouseInUse())
    showMousePointer();
  else
    moveListCursor(cursorRow, cursorRow);
}

void writeControlChar(int16_t row, uint8_t ch) {
  scr_put_char(0, row, ch, &controlAttribute, 0, 0, 1);
}

void startListCursor(int16_t& cursorRow) {
  cursorRow = ListButtonRow;
  if (mouseInUse())
    ms_preset(3);
  else
    moveListCursor(ListButtonRow, ListButtonRow);
}

void runListScreen(const ListScreen& screen) {
  for (;;) {
    ListInput input = nextListInput(*screen.cursorRow);
    bool done =
        input.kind == ListInputKind::Key
            ? keyCommand(screen, input.key)
            : rowCommand(screen, input.kind == ListInputKind::LeftPress);
    if (done) return;
  }
}

ListInput nextListInput(int16_t& cursorRow) {
  for (;;) {
    if (mouseInUse()) {
      for (int16_t button = 0; button < 2; ++button) {
        int16_t x, y, status, count;
        if (ms_press_info(button, &x, &y, &status, &count) == 0) continue;
        int16_t row = int16_t(y / 8);
        // A press counted before the list took the mouse may lie elsewhere.
        if (row < ListUpRow || row > ListButtonRow) continue;
        cursorRow = row;
        return {
            button == 0 ? ListInputKind::LeftPress : ListInputKind::RightPress,
            0};
      }
    }
    if (kbd_ready()) {
      if (mouseInUse()) {
        int16_t x, y, buttons;
        ms_get_position(&x, &y, &buttons);
        int16_t row = int16_t(y / 8);
        if (row >= ListUpRow && row <= ListButtonRow) cursorRow = row;
      }
      return {ListInputKind::Key, kbd_read()};
    }
  }
}

bool moveCursorForKey(int16_t& cursorRow, KeyCode key) {
  int16_t to;
  if (key == Key::Up || key == Key::F2)
    to = std::max<int16_t>(ListUpRow, int16_t(cursorRow - 1));
  else if (key == Key::Down || key == Key::F3)
    to = std::min<int16_t>(ListButtonRow, int16_t(cursorRow + 1));
  else if (key == Key::Home)
    to = ListUpRow;
  else if (key == Key::End)
    to = ListButtonRow;
  else
    return false;
  if (to != cursorRow) {
    moveListCursor(cursorRow, to);
    cursorRow = to;
  }
  return true;
}

int32_t clampPageTop(int32_t top, int32_t count) {
  if (top + ListPageSize >= count) top = count - ListPageSize;
  return top < 0 ? 0 : top;
}

int16_t offsetPageTop(int16_t top, int32_t delta) {
  int32_t t = int32_t(top) + delta;
  return int16_t(std::clamp<int32_t>(t, INT16_MIN, INT16_MAX));
}

bool pageTargetForKey(KeyCode key, int16_t pageTop, int16_t count,
                      int16_t& target) {
  switch (key) {
    case Key::PgUp:
    case Key::F1:
      target = offsetPageTop(pageTop, -ListPageSize);
      return true;
    case Key::PgDn:
    case Key::F4:
      target = offsetPageTop(pageTop, ListPageSize);
      return true;
    case Key::CtrlPgUp:
    case Key::CtrlF1:
      target = offsetPageTop(pageTop, -100);
      return true;
    case Key::CtrlPgDn:
    case Key::CtrlF4:
      target = offsetPageTop(pageTop, 100);
      return true;
    case Key::CtrlHome:
      target = 0;
      return true;
    case Key::CtrlEnd:
      target = offsetPageTop(count, -ListPageSize);
      return true;
    default:
      return false;
  }
}

void showRangeIndicator(int32_t first, int32_t last) {
  char text[32];
  // Numbers past four digits take the blank cells on either side (column
  // 69, the label's last blank, and column 79).  Four-digit numbers blank
  // those two cells, so that nothing of a wider indicator is left there.
  // An empty list shows its count, 0, in place of a range (and blanks the
  // label's dash).
  if (last < first)
    std::snprintf(text, sizeof text, " %4d      ", 0);
  else if (first > 9999 || last > 9999)
    std::snprintf(text, sizeof text, "%5d-%-5d", int(first), int(last));
  else
    std::snprintf(text, sizeof text, " %4d-%-4d ", int(first), int(last));
  hideMousePointer();
  putTitleText(69, text);
  showMousePointer();
}

void moveListCursor(int16_t fromRow, int16_t toRow) {
  if (mouseInUse()) {
    ms_set_position(0, int16_t(toRow * 8));
    return;
  }
  uint8_t ch, attr;
  scr_read_cell(0, fromRow, &ch, &attr, 0, 0);
  scr_put_char(0, fromRow, ch, &controlAttribute, 0, 0, 1);
  scr_read_cell(0, toRow, &ch, &attr, 0, 0);
  scr_put_char(0, toRow, ch, &listCursorAttribute, 0, 0, 1);
}

void showRecipePage(int16_t top) {
  // The rows are read from the file: it is looked at first, and a page of
  // a collection indexed again is drawn anew.
  if (followCollection().reindexed) RecipeList.pageTop = -1;
  int32_t n = RecipeIndex.recipeCount;
  int32_t t = clampPageTop(top, n);
  if (t == RecipeList.pageTop) return;
  hideMousePointer();
  RecipeList.pageTop = int16_t(t);
  scr_scroll_window(1, ListFirstRow, 79, ListLastRow, normalAttribute, 0);
  int32_t last = std::min<int32_t>(t + ListPageSize, n);
  showRangeIndicator(t + 1, last);
  for (int32_t i = t; i < last; ++i) drawRecipeRow(int16_t(i), int16_t(i - t));
  showMousePointer();
}

void drawRecipeRow(int16_t recipe, int16_t slot) {
  char header[LineBufferSize];
  char line[LineBufferSize];
  CollectionFile.seek(recipeOffset(recipe));
  readTrimmedLine(header);
  readTrimmedLine(line);

  std::string text;
  appendFixedField(text, header, 2, NameWidth);
  appendFixedField(text, header, 3, CodesWidth);
  char field[LineBufferSize];
  getField(line, 1, field);
  text += field;
  getField(line, 2, field);
  if (field[0] != 0) {
    std::string subtitle(field);
    translateEscapes(subtitle, Settings.outputStyle);
    text += " - ";
    text += subtitle;
  }

  int16_t row = int16_t(slot + ListFirstRow);
  writeRecipeMark(recipe, row);
  drawDisplayLine(1, row, text.c_str());
}

void toggleRecipeAtRow(int16_t row) {
  int32_t i = int32_t(row) + RecipeList.pageTop - ListFirstRow;
  if (i < 0 || i >= RecipeIndex.recipeCount) return;
  RecipeIndex.start[i] = -RecipeIndex.start[i];
  hideMousePointer();
  writeRecipeMark(int16_t(i), row);
  if (isSelected(int16_t(i)))
    ++RecipeIndex.selectedCount;
  else
    --RecipeIndex.selectedCount;
  showMousePointer();
  showCounters();
}

void selectAllOrNone(int16_t row) {
  bool anySelected = false;
  for (int16_t i = 0; i < RecipeIndex.recipeCount && !anySelected; ++i)
    anySelected = isSelected(i);
  if (anySelected) {
    setAllSelected(-1);
    RecipeIndex.selectedCount = 0;
  } else {
    setAllSelected(+1);
    RecipeIndex.selectedCount = RecipeIndex.recipeCount;
  }
  for (int16_t i = RecipeList.pageTop; i < pageEnd(); ++i) {
    hideMousePointer();
    writePageMark(i);
    showPointerOrCursor(row);
  }
  showCounters();
}

void invertSelection() {
  int16_t selected = 0;
  for (int16_t i = 0; i < RecipeIndex.recipeCount; ++i) {
    RecipeIndex.start[i] = -RecipeIndex.start[i];
    if (isSelected(i)) ++selected;
  }
  RecipeIndex.selectedCount = selected;
  hideMousePointer();
  for (int16_t i = RecipeList.pageTop; i < pageEnd(); ++i) writePageMark(i);
  showPointerOrCursor(RecipeList.cursorRow);
  showCounters();
}

ListExit showRecipeList() {
  hideMousePointer();
  scr_scroll_window(0, 1, 79, 23, normalAttribute, 0);
  RecipeList.savedCurrentRecipe = RecipeIndex.currentRecipe;
  // The collection may be indexed again while the list is open.
  holdRecipeNumber(&RecipeList.savedCurrentRecipe);
  RecipeIndex.currentRecipe = -1;
  RecipeIndex.currentOrdinal = 0;
  showCounters();
  drawListHeader();
  drawListFrameAndPage();
  runListScreen(ListScreen{
      .cursorRow = &RecipeList.cursorRow,
      .showPage = showRecipePage,
      .pageTop = [] { return RecipeList.pageTop; },
      .rowCount = [] { return RecipeIndex.recipeCount; },
      .toggleRow = toggleRecipeAtRow,
      .markAll = selectAllOrNone,
      .button = listButton,
      .key = listKey,
  });
  return leaveRecipeList();
}

void resetRecipeList() { RecipeList = RecipeListState(); }
