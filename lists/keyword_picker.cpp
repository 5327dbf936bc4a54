// The keyword picker: the KeywordTable a page at a time (twenty rows on a
// 25-row page, as many as the recipe list shows on a taller one), one mark per
// keyword (KeywordMarks, -1 unmarked, +1 marked, alive while the picker is
// open), and the selection rebuilt from the marked keywords' recipes.
#include "lists/keyword_picker.h"

#include <algorithm>
#include <string>

#include "collection/allocator.h"
#include "collection/collection.h"
#include "collection/progress.h"
#include "console/display_line.h"
#include "console/video.h"
#include "lists/recipe_list.h"
#include "screen/screen_attributes.h"
#include "screen/screen_context.h"
#include "screen/settings.h"
#include "screen/status_line.h"
#include "select/keyword_selection.h"

namespace {

constexpr uint8_t MarkChar = 0x10;

int16_t keywordCount(const ListContext& lists) {
  return lists.ui.collection.keywords.keywordCount;
}

int16_t pageEnd(const ListContext& lists) {
  return int16_t(std::min<int32_t>(
      lists.state.keywords.pageTop + listPageSize(), keywordCount(lists)));
}

void writeKeywordMark(const ListContext& lists, int16_t k) {
  const KeywordPickerState& picker = lists.state.keywords;
  writeControlChar(int16_t(k - picker.pageTop + ListFirstRow),
                   picker.marks[k] > 0 ? MarkChar : ' ');
}

bool anyKeywordMarked(const ListContext& lists) {
  for (int16_t k = 0; k < keywordCount(lists); ++k)
    if (lists.state.keywords.marks[k] > 0) return true;
  return false;
}

// The selection becomes the union of the marked keywords' recipes; with
// nothing marked it stays as it was.
void endKeywordPicker(ListContext& lists) {
  KeywordPickerState& picker = lists.state.keywords;
  hideMousePointer();
  setActivityTag(ActivityTag::Wait);
  selectRecipesOfKeywords(lists.ui.collection, picker.marks, lists.ui.progress);
  checkedFree(picker.marks);
  picker.marks = nullptr;
  showCounters(lists.ui.collection.index);
}

// The working area but the button row cleared, the arrows and the button.
void drawKeywordFrame() {
  scr_scroll_window(0, 1, 79, listDownRow(), normalAttribute, 0);
  writeControlChar(ListUpRow, 0x18);
  writeControlChar(listDownRow(), 0x19);
  writeControlChar(listButtonRow(), 0xFE);
}

// The picker on a page of another height: the same page top and cursor.
void redrawKeywordPicker(ListContext& lists) {
  KeywordPickerState& picker = lists.state.keywords;
  hideMousePointer();
  scr_scroll_window(0, listButtonRow(), 79, listButtonRow(), normalAttribute,
                    0);
  drawKeywordFrame();
  showMousePointer();
  const int16_t top = picker.pageTop;
  picker.pageTop = -1;
  showKeywordPage(lists, top);
  moveListCursor(picker.cursorRow, picker.cursorRow);
}

}  // namespace

void selectByKeywords(ListContext& lists) {
  KeywordPickerState& picker = lists.state.keywords;
  picker.pageTop = -1;
  hideMousePointer();
  drawKeywordFrame();
  // One byte more than needed, so that an empty table still has a block.
  size_t n = size_t(std::max<int16_t>(keywordCount(lists), 0));
  if (picker.marks != nullptr) checkedFree(picker.marks);
  picker.marks =
      static_cast<int8_t*>(checkedAlloc(n + 1, AllocationSite::KeywordMarks));
  std::fill(picker.marks, picker.marks + n + 1, int8_t(-1));
  showMousePointer();
  startListCursor(picker.cursorRow);
  hideMousePointer();
  scr_put_string(60, 0, "Keywords:", &ScreenAttributes.titleAttribute, 0);
  showMousePointer();
  showKeywordPage(lists, 0);

  runListScreen(ListScreen{
      .cursorRow = &picker.cursorRow,
      .showPage = [&](int16_t top) { showKeywordPage(lists, top); },
      .pageTop = [&] { return picker.pageTop; },
      .rowCount = [&] { return keywordCount(lists); },
      .toggleRow = [&](int16_t row) { toggleKeywordAtRow(lists, row); },
      .markAll = [&](int16_t row) { markAllOrNoKeywords(lists, row); },
      .button = [](bool) { return true; },
      .redraw = [&] { redrawKeywordPicker(lists); },
      .rowText =
          [&](int32_t k) {
            return lists.ui.collection.keywords.keywords[k].text;
          },
      .findText = &lists.state.findText,
      .dataDirectory = &lists.ui.settings.dataDirectory,
  });
  endKeywordPicker(lists);
}

void showKeywordPage(ListContext& lists, int16_t top) {
  KeywordPickerState& picker = lists.state.keywords;
  const KeywordTableState& table = lists.ui.collection.keywords;
  int32_t t = clampPageTop(top, keywordCount(lists));
  if (t == picker.pageTop) return;
  hideMousePointer();
  picker.pageTop = int16_t(t);
  scr_scroll_window(1, ListFirstRow, 79, listLastRow(), normalAttribute, 0);
  int16_t last = pageEnd(lists);
  showRangeIndicator(t + 1, last);
  for (int16_t k = int16_t(t); k < last; ++k) {
    const KeywordEntry& entry = table.keywords[k];
    writeKeywordMark(lists, k);
    std::string text = entry.text;
    text += " (" + std::to_string(entry.count) + ")";
    drawDisplayLine(1, int16_t(k - t + ListFirstRow), text.c_str());
  }
  showMousePointer();
}

void toggleKeywordAtRow(ListContext& lists, int16_t row) {
  KeywordPickerState& picker = lists.state.keywords;
  int32_t k = int32_t(row) + picker.pageTop - ListFirstRow;
  if (k < 0 || k >= keywordCount(lists)) return;
  picker.marks[k] = int8_t(-picker.marks[k]);
  hideMousePointer();
  writeKeywordMark(lists, int16_t(k));
  showMousePointer();
}

void markAllOrNoKeywords(ListContext& lists, int16_t cursorRow) {
  KeywordPickerState& picker = lists.state.keywords;
  int8_t mark = anyKeywordMarked(lists) ? -1 : +1;
  std::fill(picker.marks, picker.marks + keywordCount(lists), mark);
  int16_t last = pageEnd(lists);
  for (int16_t k = picker.pageTop; k < last; ++k) {
    hideMousePointer();
    writeKeywordMark(lists, k);
    showPointerOrCursor(cursorRow);
  }
}
