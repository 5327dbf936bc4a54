// The recipe code picker: the thirteen lines of the RecipeCodeTable on rows
// 2-14, each line's first byte its mark, and the selection rebuilt from the
// codes of every recipe's .RH line.
#include "select/code_select.h"

#include "collection/collection_file.h"
#include "collection/collection_follow.h"
#include "collection/recipe_index.h"
#include "console/display_line.h"
#include "console/video.h"
#include "format/macros.h"
#include "screen/help.h"
#include "screen/screen_attributes.h"
#include "screen/settings.h"
#include "screen/status_line.h"
#include "select/recipe_codes.h"
#include "select/recipe_list.h"

CodePickerState CodePicker;

namespace {

constexpr char MarkChar = 0x10;
constexpr int16_t FirstCodeRow = 2;

bool codeMarked(int j) { return RecipeCodeTable.line[j][0] != ' '; }

void setCodeMark(int j, char mark) {
  RecipeCodeTable.line[j][0] = mark;
  hideMousePointer();
  writeControlChar(int16_t(j + FirstCodeRow), uint8_t(mark));
  showMousePointer();
}

bool anyCodeMarked() {
  for (int j = 0; j < RecipeCodeCount; ++j)
    if (codeMarked(j)) return true;
  return false;
}

// Whether recipe r's codes carry one of the marked codes.
bool recipeMatchesCodes(int16_t r, const bool (&marked)[RecipeCodeCount]) {
  char line[LineBufferSize];
  CollectionFile.seek(recipeOffset(r));
  readCollectionLine(line);
  trimLineEnd(line);
  char codes[LineBufferSize];
  getField(line, 3, codes);
  for (int j = 0; j < RecipeCodeCount; ++j)
    if (marked[j] && recipeHasCode(codes, j)) return true;
  return false;
}

// Ctrl+Home and Ctrl+End only highlight the cursor cell again: the codes
// fit one page.
bool codeKey(KeyCode key) {
  if (key == Key::CtrlHome || key == Key::CtrlEnd)
    moveListCursor(CodePicker.cursorRow, CodePicker.cursorRow);
  return false;
}

}  // namespace

void selectByCodes() {
  hideMousePointer();
  scr_scroll_window(0, 1, 79, 22, normalAttribute, 0);
  writeControlChar(ListButtonRow, 0xFE);
  showMousePointer();
  startListCursor(CodePicker.cursorRow);
  hideMousePointer();
  scr_put_string(60, 0, "   Codes:", &ScreenAttributes.titleAttribute, 0);
  showRangeIndicator(1, RecipeCodeCount);
  for (int j = 0; j < RecipeCodeCount; ++j) {
    RecipeCodeTable.line[j][0] = ' ';
    drawDisplayLine(0, int16_t(j + FirstCodeRow), RecipeCodeTable.line[j]);
  }
  showMousePointer();

  runListScreen(ListScreen{
      .cursorRow = &CodePicker.cursorRow,
      .toggleRow = toggleCodeAtRow,
      .markAll = [](int16_t) { markAllOrNoCodes(); },
      .button = [](bool) { return true; },
      .key = codeKey,
  });
  hideMousePointer();
  selectByMarkedCodes();
}

void selectByMarkedCodes() {
  // The recipes' .RH lines are read: the file is looked at first.
  followCollection();
  setActivityTag(ActivityTag::Wait);
  bool marked[RecipeCodeCount];
  for (int j = 0; j < RecipeCodeCount; ++j) marked[j] = codeMarked(j);
  selectRecipesWithCodes(marked, showProgressCount);
  showCounters();
}

bool selectRecipesWithCodes(const bool (&marked)[RecipeCodeCount],
                            SelectionProgress progress) {
  bool any = false;
  for (bool m : marked) any = any || m;
  if (!any) return false;
  for (int16_t r = 0; r < RecipeIndex.recipeCount; ++r) {
    if (r % 10 == 0 && progress) progress(r);
    int32_t& mark = RecipeIndex.start[r];
    if (mark > 0) mark = -mark;
    if (recipeMatchesCodes(r, marked)) mark = -mark;
  }
  countSelected();
  return true;
}

void toggleCodeAtRow(int16_t row) {
  int j = row - FirstCodeRow;
  if (j < 0 || j >= RecipeCodeCount) return;
  setCodeMark(j, codeMarked(j) ? ' ' : MarkChar);
}

void markAllOrNoCodes() {
  char mark = anyCodeMarked() ? ' ' : MarkChar;
  for (int j = 0; j < RecipeCodeCount; ++j) setCodeMark(j, mark);
  if (Settings.mouse == 0)
    moveListCursor(CodePicker.cursorRow, CodePicker.cursorRow);
}

void resetCodePicker() {
  CodePicker = CodePickerState();
  resetRecipeCodeTable();
}
