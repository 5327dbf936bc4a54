// The recipe code picker: the thirteen lines of the RecipeCodeTable on rows
// 2-14, each drawn with its mark in the first column, and the selection
// rebuilt from the codes of every recipe's .RH line.
#include "lists/code_picker.h"

#include <cstring>

#include "collection/collection.h"
#include "collection/collection_follow.h"
#include "collection/progress.h"
#include "console/display_line.h"
#include "console/mouse.h"
#include "console/video.h"
#include "lists/recipe_list.h"
#include "screen/screen_attributes.h"
#include "screen/screen_context.h"
#include "screen/settings.h"
#include "screen/status_line.h"
#include "select/code_selection.h"
#include "select/recipe_codes.h"

namespace {

constexpr char MarkChar = 0x10;
constexpr int16_t FirstCodeRow = 2;

void setCodeMark(CodePickerState& picker, int j, bool marked) {
  picker.marked[j] = marked;
  hideMousePointer();
  writeControlChar(int16_t(j + FirstCodeRow), uint8_t(marked ? MarkChar : ' '));
  showMousePointer();
}

bool anyCodeMarked(const CodePickerState& picker) {
  for (bool marked : picker.marked)
    if (marked) return true;
  return false;
}

// Ctrl+Home and Ctrl+End only highlight the cursor cell again: the codes
// fit one page.
bool codeKey(CodePickerState& picker, KeyCode key) {
  if (key == Key::CtrlHome || key == Key::CtrlEnd)
    moveListCursor(picker.cursorRow, picker.cursorRow);
  return false;
}

// The code lines with their marks, the working area around them blank.
void drawCodeLines(const CodePickerState& picker) {
  for (int j = 0; j < RecipeCodeCount; ++j) {
    drawDisplayLine(0, int16_t(j + FirstCodeRow), RecipeCodeTable.line[j]);
    if (picker.marked[j])
      writeControlChar(int16_t(j + FirstCodeRow), uint8_t(MarkChar));
  }
}

// The picker on a page of another height: the lines, their marks and the
// button, and the cursor where it stood.
void redrawCodePicker(CodePickerState& picker) {
  hideMousePointer();
  scr_scroll_window(0, 1, 79, listButtonRow(), normalAttribute, 0);
  writeControlChar(listButtonRow(), 0xFE);
  drawCodeLines(picker);
  showMousePointer();
  moveListCursor(picker.cursorRow, picker.cursorRow);
}

}  // namespace

void selectByCodes(ListContext& lists) {
  CodePickerState& picker = lists.state.codes;
  hideMousePointer();
  scr_scroll_window(0, 1, 79, listDownRow(), normalAttribute, 0);
  writeControlChar(listButtonRow(), 0xFE);
  showMousePointer();
  startListCursor(picker.cursorRow);
  hideMousePointer();
  scr_put_string(60, 0, "   Codes:", &ScreenAttributes.titleAttribute, 0);
  showRangeIndicator(1, RecipeCodeCount);
  for (bool& marked : picker.marked) marked = false;
  drawCodeLines(picker);
  showMousePointer();

  runListScreen(ListScreen{
      .cursorRow = &picker.cursorRow,
      .toggleRow = [&](int16_t row) { toggleCodeAtRow(lists, row); },
      .markAll = [&](int16_t) { markAllOrNoCodes(lists); },
      .button = [](bool) { return true; },
      .key = [&](KeyCode key) { return codeKey(picker, key); },
      .redraw = [&] { redrawCodePicker(picker); },
      .dataDirectory = &lists.ui.settings.dataDirectory,
  });
  hideMousePointer();
  selectByMarkedCodes(lists);
}

void selectByMarkedCodes(ListContext& lists) {
  Collection& c = lists.ui.collection;
  // The recipes' .RH lines are read: the file is looked at first.
  followCollection(c, lists.ui.progress);
  setActivityTag(ActivityTag::Wait);
  selectRecipesWithCodes(c, lists.state.codes.marked, lists.ui.progress);
  showCounters(c.index);
}

void toggleCodeAtRow(ListContext& lists, int16_t row) {
  CodePickerState& picker = lists.state.codes;
  int j = row - FirstCodeRow;
  if (j < 0 || j >= RecipeCodeCount) return;
  setCodeMark(picker, j, !picker.marked[j]);
}

void markAllOrNoCodes(ListContext& lists) {
  CodePickerState& picker = lists.state.codes;
  bool mark = !anyCodeMarked(picker);
  for (int j = 0; j < RecipeCodeCount; ++j) setCodeMark(picker, j, mark);
  if (!ms_in_use()) moveListCursor(picker.cursorRow, picker.cursorRow);
}
