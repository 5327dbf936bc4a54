// The recipe list window: a page of recipes (twenty on a 25-row page, five
// fewer than the page's rows on a taller one), each with its selection mark
// in the control column, and the input loop that the keyword and code
// pickers share.  Nothing of the list is cached: every row is read back
// from the collection file (its .RH line and the line after it) when drawn.
#include "lists/recipe_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "collection/allocator.h"
#include "collection/collection.h"
#include "collection/collection_follow.h"
#include "console/display_line.h"
#include "console/mouse.h"
#include "console/video.h"
#include "format/escapes.h"
#include "format/macros.h"
#include "lists/select_options.h"
#include "menus/find_field.h"
#include "screen/help.h"
#include "screen/screen_attributes.h"
#include "screen/screen_context.h"
#include "screen/settings.h"
#include "screen/status_line.h"
#include "screen/terminal_text.h"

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

bool mouseInUse() { return ms_in_use(); }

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
void readTrimmedLine(LineReader& file, char* line) {
  file.readLine(line);
  trimLineEnd(line);
}

void writeRecipeMark(const RecipeIndexState& index, int16_t recipe,
                     int16_t row) {
  writeControlChar(row, isSelected(index, recipe) ? MarkSelected : ' ');
}

// One past the last recipe on the page.
int16_t pageEnd(const ListContext& lists) {
  return int16_t(std::min<int32_t>(lists.state.list.pageTop + listPageSize(),
                                   lists.ui.collection.index.recipeCount));
}

void writePageMark(const ListContext& lists, int16_t recipe) {
  writeRecipeMark(lists.ui.collection.index, recipe,
                  int16_t(recipe - lists.state.list.pageTop + ListFirstRow));
}

// The header row: the file name in the field between "File:" and the label,
// cut to its last characters when it is longer.
void drawListHeader(const Collection& collection) {
  scr_scroll_window(0, 0, 79, 0, ScreenAttributes.titleAttribute, 0);
  putTitleText(1, "File:");
  size_t room = size_t(LabelColumn - FileNameColumn);
  // A collection made from another format says which.
  std::string name = cellsOfTerminalText(collection.name);
  if (collection.made && !collection.made->kind.empty())
    name += " (" + collection.made->kind + ")";
  std::string shown =
      name.size() > room ? name.substr(name.size() - room) : name;
  putTitleText(FileNameColumn, shown.c_str());
}

// The arrows, the button and the label.
void drawListFrame() {
  hideMousePointer();
  writeControlChar(ListUpRow, UpArrow);
  writeControlChar(listDownRow(), DownArrow);
  scr_put_string(0, listButtonRow(), ListButton, &controlAttribute, 0);
  putTitleText(LabelColumn, RecipesLabel);
  showMousePointer();
}

// The frame and the cursor; then the page around the recipe that was
// current when the list opened, which stands in the middle of the page.
void drawListFrameAndPage(ListContext& lists) {
  drawListFrame();
  startListCursor(lists.state.list.cursorRow);
  lists.state.list.pageTop = -1;
  showRecipePage(lists, offsetPageTop(lists.ui.collection.index.savedRecipe,
                                      -listPageSize() / 2));
}

// The list on a page of another height: the same page top and cursor.
void redrawRecipeList(ListContext& lists) {
  hideMousePointer();
  scr_scroll_window(0, 1, 79, int16_t(scr_rows() - 2), normalAttribute, 0);
  showMousePointer();
  drawListFrame();
  const int16_t top = lists.state.list.pageTop;
  lists.state.list.pageTop = -1;
  showRecipePage(lists, top);
  moveListCursor(lists.state.list.cursorRow, lists.state.list.cursorRow);
}

// The title of recipe i (argument 1 of the line after its .RH line).
std::string recipeTitle(ListContext& lists, int32_t i) {
  Collection& c = lists.ui.collection;
  char line[LineBufferSize];
  c.file.seek(recipeOffset(c.index, RecipeNumber(i)));
  readTrimmedLine(c.file, line);
  readTrimmedLine(c.file, line);
  char field[LineBufferSize];
  getField(line, 1, field);
  return field;
}

void openSelectOptions(ListContext& lists) {
  showSelectOptions(lists);
  drawListFrameAndPage(lists);
}

// The recipe list's own keys: the Select Options menu and inverting.
bool listKey(ListContext& lists, KeyCode key) {
  if (key == Key::CtrlO || key == Key::F6) {
    openSelectOptions(lists);
  } else if (key == Key::CtrlR) {
    invertSelection(lists);
  }
  return false;
}

// The button opens the Select Options menu, or with Ctrl+Enter or a right
// press closes the list.
bool listButton(ListContext& lists, bool first) {
  if (!first) return true;
  openSelectOptions(lists);
  return false;
}

// Enter or a left press (first), else Ctrl+Enter or a right press, on the
// cursor row; true when the screen ends.
bool rowCommand(const ListScreen& screen, bool first) {
  int16_t& row = *screen.cursorRow;
  const int32_t step = first ? listPageSize() : 100;
  if (row == ListUpRow || row == listDownRow()) {
    if (screen.showPage)
      screen.showPage(
          offsetPageTop(screen.pageTop(), row == ListUpRow ? -step : step));
  } else if (row >= ListFirstRow && row <= listLastRow()) {
    if (first) {
      screen.toggleRow(row);
      moveListCursor(row, int16_t(row + 1));
      row = int16_t(row + 1);
    } else {
      screen.markAll(row);
    }
  } else if (row == listButtonRow()) {
    return screen.button(first);
  }
  return false;
}

// The list row nearest after (direction +1) or before (-1) the one the
// cursor stands on, or the page top when it stands on none, whose text
// holds the text found last: shown on the page (a page from it when it is
// not on the one shown) with the cursor on it.  False when there is none.
bool findListRow(const ListScreen& screen, const std::string& text,
                 int direction) {
  const int16_t row = *screen.cursorRow;
  const int32_t top = screen.pageTop();
  const int32_t count = screen.rowCount();
  int32_t from = row >= ListFirstRow && row <= listLastRow()
                     ? top + row - ListFirstRow + direction
                 : direction > 0 ? top
                                 : top - 1;
  for (int32_t i = from; i >= 0 && i < count; i += direction) {
    if (findFoldedText(screen.rowText(i), text) == std::string::npos) continue;
    if (i < top || i >= top + listPageSize())
      screen.showPage(int16_t(std::min<int32_t>(i, INT16_MAX)));
    int16_t to = int16_t(i - screen.pageTop() + ListFirstRow);
    moveListCursor(row, to);
    *screen.cursorRow = to;
    return true;
  }
  return false;
}

bool isFindKey(const ListScreen& screen, KeyCode key) {
  return screen.rowText && screen.findText && screen.showPage &&
         (key == '/' || key == 'n' || key == 'N');
}

// "/" asks for a text and finds the next row that holds it, "n" and "N"
// the next and the previous one again; "not found" on the status row when
// there is none.  Whether that notice was shown.
bool findCommand(const ListScreen& screen, KeyCode key) {
  std::string& text = *screen.findText;
  if (key == '/' && !editFindField(text)) return false;
  if (text.empty() || findListRow(screen, text, key == 'N' ? -1 : +1))
    return false;
  showStatusNotice(NotFoundNotice);
  return true;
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
    showHelpFile(screen.dataDirectory ? *screen.dataDirectory : std::string(),
                 "4");
  } else if (key == Key::F8 || key == Key::CtrlX || key == 'q' ||
             key == Key::Esc) {
    return true;
  } else if (screen.key) {
    return screen.key(key);
  }
  return false;
}

// Back to the viewer: the recipe that was current if it is still selected,
// else the first selected one.
ListExit leaveRecipeList(RecipeIndexState& index) {
  if (mouseInUse()) {
    ms_show(0);
    ms_preset(1);
  }
  const int16_t saved = index.savedRecipe;
  index.savedRecipe = -1;
  if (saved >= 0 && saved < index.recipeCount && isSelected(index, saved)) {
    index.currentRecipe = saved;
    index.currentOrdinal = selectedOrdinal(index, saved);
    return ListExit::ShowCurrent;
  }
  index.currentRecipe = NoRecipe;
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
  cursorRow = listButtonRow();
  if (mouseInUse())
    ms_preset(3);
  else
    moveListCursor(cursorRow, cursorRow);
}

int16_t listLastRow() { return int16_t(scr_rows() - 4); }
int16_t listDownRow() { return int16_t(scr_rows() - 3); }
int16_t listButtonRow() { return int16_t(scr_rows() - 2); }
int16_t listPageSize() { return int16_t(scr_rows() - 5); }

int16_t fitCursorRow(int16_t cursorRow, int16_t fromRows) {
  if (cursorRow >= fromRows - 2) return listButtonRow();
  if (cursorRow == fromRows - 3) return listDownRow();
  return std::min(cursorRow, listLastRow());
}

void runListScreen(const ListScreen& screen) {
  int16_t rows = scr_rows();
  bool notFoundShown = false;
  for (;;) {
    ListInput input = nextListInput(*screen.cursorRow, rows);
    // "not found" stands until the next input.
    if (notFoundShown) clearStatusNotice();
    notFoundShown = false;
    bool done = false;
    if (input.kind == ListInputKind::Key && isFindKey(screen, input.key))
      notFoundShown = findCommand(screen, input.key);
    else if (input.kind == ListInputKind::Key)
      done = keyCommand(screen, input.key);
    else if (input.kind != ListInputKind::Resized)
      done = rowCommand(screen, input.kind == ListInputKind::LeftPress);
    if (done) return;
    if (scr_rows() != rows) {
      *screen.cursorRow = fitCursorRow(*screen.cursorRow, rows);
      rows = scr_rows();
      if (screen.redraw) screen.redraw();
    }
  }
}

ListInput nextListInput(int16_t& cursorRow, int16_t pageRows) {
  for (;;) {
    if (scr_rows() != pageRows) return {ListInputKind::Resized, 0};
    const int16_t lastRow = listButtonRow();
    if (mouseInUse()) {
      for (int16_t button = 0; button < 2; ++button) {
        int16_t x, y, status, count;
        if (ms_press_info(button, &x, &y, &status, &count) == 0) continue;
        int16_t row = int16_t(y / 8);
        // A press counted before the list took the mouse may lie elsewhere.
        if (row < ListUpRow || row > lastRow) continue;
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
        if (row >= ListUpRow && row <= lastRow) cursorRow = row;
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
    to = std::min<int16_t>(listButtonRow(), int16_t(cursorRow + 1));
  else if (key == Key::Home)
    to = ListUpRow;
  else if (key == Key::End)
    to = listButtonRow();
  else
    return false;
  if (to != cursorRow) {
    moveListCursor(cursorRow, to);
    cursorRow = to;
  }
  return true;
}

int32_t clampPageTop(int32_t top, int32_t count) {
  const int32_t size = listPageSize();
  if (top + size >= count) top = count - size;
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
      target = offsetPageTop(pageTop, -listPageSize());
      return true;
    case Key::PgDn:
    case Key::F4:
      target = offsetPageTop(pageTop, listPageSize());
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
      target = offsetPageTop(count, -listPageSize());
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

void showRecipePage(ListContext& lists, int16_t top) {
  Collection& c = lists.ui.collection;
  RecipeListState& list = lists.state.list;
  // The rows are read from the file: it is looked at first, and a page of
  // a collection indexed again is drawn anew.
  if (followCollection(c, lists.ui.progress).reindexed) list.pageTop = -1;
  int32_t n = c.index.recipeCount;
  int32_t t = clampPageTop(top, n);
  if (t == list.pageTop) return;
  hideMousePointer();
  list.pageTop = int16_t(t);
  scr_scroll_window(1, ListFirstRow, 79, listLastRow(), normalAttribute, 0);
  int32_t last = std::min<int32_t>(t + listPageSize(), n);
  showRangeIndicator(t + 1, last);
  for (int32_t i = t; i < last; ++i)
    drawRecipeRow(lists, int16_t(i), int16_t(i - t));
  // Rows without a recipe hold no mark either: a picker, or a longer
  // collection before it was read again, may have left one there.
  for (int32_t i = last; i < t + listPageSize(); ++i)
    writeControlChar(int16_t(i - t + ListFirstRow), ' ');
  showMousePointer();
}

void drawRecipeRow(ListContext& lists, int16_t recipe, int16_t slot) {
  Collection& c = lists.ui.collection;
  char header[LineBufferSize];
  char line[LineBufferSize];
  c.file.seek(recipeOffset(c.index, recipe));
  readTrimmedLine(c.file, header);
  readTrimmedLine(c.file, line);

  std::string text;
  appendFixedField(text, header, 2, NameWidth);
  appendFixedField(text, header, 3, CodesWidth);
  char field[LineBufferSize];
  getField(line, 1, field);
  text += field;
  getField(line, 2, field);
  if (field[0] != 0) {
    std::string subtitle(field);
    translateEscapes(subtitle, lists.ui.settings.outputStyle);
    text += " - ";
    text += subtitle;
  }

  int16_t row = int16_t(slot + ListFirstRow);
  writeRecipeMark(c.index, recipe, row);
  drawDisplayLine(1, row, text.c_str());
}

void toggleRecipeAtRow(ListContext& lists, int16_t row) {
  RecipeIndexState& index = lists.ui.collection.index;
  int32_t i = int32_t(row) + lists.state.list.pageTop - ListFirstRow;
  if (i < 0 || i >= index.recipeCount) return;
  setSelected(index, int16_t(i), !isSelected(index, int16_t(i)));
  hideMousePointer();
  writeRecipeMark(index, int16_t(i), row);
  showMousePointer();
  showCounters(index);
}

void selectAllOrNone(ListContext& lists, int16_t row) {
  RecipeIndexState& index = lists.ui.collection.index;
  bool anySelected = false;
  for (int16_t i = 0; i < index.recipeCount && !anySelected; ++i)
    anySelected = isSelected(index, i);
  setAllSelected(index, !anySelected);
  index.selectedCount = anySelected ? RecipeNumber(0) : index.recipeCount;
  for (int16_t i = lists.state.list.pageTop; i < pageEnd(lists); ++i) {
    hideMousePointer();
    writePageMark(lists, i);
    showPointerOrCursor(row);
  }
  showCounters(index);
}

void invertSelection(ListContext& lists) {
  RecipeIndexState& index = lists.ui.collection.index;
  index.selected.flip();
  countSelected(index);
  hideMousePointer();
  for (int16_t i = lists.state.list.pageTop; i < pageEnd(lists); ++i)
    writePageMark(lists, i);
  showPointerOrCursor(lists.state.list.cursorRow);
  showCounters(index);
}

ListExit showRecipeList(ListContext& lists) {
  RecipeIndexState& index = lists.ui.collection.index;
  RecipeListState& list = lists.state.list;
  hideMousePointer();
  scr_scroll_window(0, 1, 79, int16_t(scr_rows() - 2), normalAttribute, 0);
  // The current recipe is put aside while the list is open (the list has
  // none); following the file moves it along with the recipes.
  index.savedRecipe = index.currentRecipe;
  index.currentRecipe = -1;
  index.currentOrdinal = 0;
  showCounters(index);
  drawListHeader(lists.ui.collection);
  drawListFrameAndPage(lists);
  runListScreen(ListScreen{
      .cursorRow = &list.cursorRow,
      .showPage = [&](int16_t top) { showRecipePage(lists, top); },
      .pageTop = [&] { return list.pageTop; },
      .rowCount = [&] { return index.recipeCount; },
      .toggleRow = [&](int16_t row) { toggleRecipeAtRow(lists, row); },
      .markAll = [&](int16_t row) { selectAllOrNone(lists, row); },
      .button = [&](bool first) { return listButton(lists, first); },
      .key = [&](KeyCode key) { return listKey(lists, key); },
      .redraw = [&] { redrawRecipeList(lists); },
      .rowText = [&](int32_t i) { return recipeTitle(lists, i); },
      .findText = &lists.state.findText,
      .dataDirectory = &lists.ui.settings.dataDirectory,
  });
  return leaveRecipeList(index);
}

ListScreensState::~ListScreensState() {
  if (keywords.marks != nullptr) checkedFree(keywords.marks);
}
