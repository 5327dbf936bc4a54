// The keyword picker: the KeywordTable twenty rows a page, one mark per
// keyword (KeywordMarks, -1 unmarked, +1 marked, alive while the picker is
// open), and the selection rebuilt from the marked keywords' recipes.
#include "select/keyword_select.h"

#include <algorithm>
#include <string>

#include "collection/allocator.h"
#include "collection/recipe_index.h"
#include "console/display_line.h"
#include "console/video.h"
#include "screen/help.h"
#include "screen/screen_attributes.h"
#include "screen/status_line.h"
#include "select/recipe_list.h"

KeywordPickerState KeywordPicker;

namespace {

constexpr uint8_t MarkChar = 0x10;

int16_t keywordCount() { return KeywordTable.keywordCount; }

int16_t pageEnd() {
  return int16_t(
      std::min<int32_t>(KeywordPicker.pageTop + ListPageSize, keywordCount()));
}

void writeKeywordMark(int16_t k) {
  writeControlChar(int16_t(k - KeywordPicker.pageTop + ListFirstRow),
                   KeywordPicker.marks[k] > 0 ? MarkChar : ' ');
}

bool anyMarked(const int8_t* marks) {
  for (int16_t k = 0; k < keywordCount(); ++k)
    if (marks[k] > 0) return true;
  return false;
}

bool anyKeywordMarked() { return anyMarked(KeywordPicker.marks); }

// The selection becomes the union of the marked keywords' recipes; with
// nothing marked it stays as it was.
void endKeywordPicker() {
  hideMousePointer();
  setActivityTag(ActivityTag::Wait);
  selectRecipesOfKeywords(KeywordPicker.marks, showProgressCount);
  checkedFree(KeywordPicker.marks);
  KeywordPicker.marks = nullptr;
  showCounters();
}

}  // namespace

void selectByKeywords() {
  KeywordPicker.pageTop = -1;
  hideMousePointer();
  scr_scroll_window(0, 1, 79, 22, normalAttribute, 0);
  writeControlChar(ListUpRow, 0x18);
  writeControlChar(ListDownRow, 0x19);
  writeControlChar(ListButtonRow, 0xFE);
  // One byte more than needed, so that an empty table still has a block.
  size_t n = size_t(std::max<int16_t>(keywordCount(), 0));
  KeywordPicker.marks =
      static_cast<int8_t*>(checkedAlloc(n + 1, AllocationSite::KeywordMarks));
  std::fill(KeywordPicker.marks, KeywordPicker.marks + n + 1, int8_t(-1));
  showMousePointer();
  startListCursor(KeywordPicker.cursorRow);
  hideMousePointer();
  scr_put_string(60, 0, "Keywords:", &ScreenAttributes.titleAttribute, 0);
  showMousePointer();
  showKeywordPage(0);

  runListScreen(ListScreen{
      .cursorRow = &KeywordPicker.cursorRow,
      .showPage = showKeywordPage,
      .pageTop = [] { return KeywordPicker.pageTop; },
      .rowCount = keywordCount,
      .toggleRow = toggleKeywordAtRow,
      .markAll = markAllOrNoKeywords,
      .button = [](bool) { return true; },
  });
  endKeywordPicker();
}

bool selectRecipesOfKeywords(const int8_t* marks, SelectionProgress progress) {
  if (!anyMarked(marks)) return false;
  setAllSelected(-1);
  for (int16_t k = 0; k < keywordCount(); ++k) {
    if (marks[k] < 0) continue;
    if (progress) progress(k);
    const KeywordEntry& entry = KeywordTable.keywords[k];
    for (int16_t e = 0; e < entry.count; ++e) {
      int16_t r = entry.recipes[e];
      if (r >= 0 && r < RecipeIndex.recipeCount && !isSelected(r))
        RecipeIndex.start[r] = -RecipeIndex.start[r];
    }
  }
  countSelected();
  return true;
}

void showKeywordPage(int16_t top) {
  int32_t t = clampPageTop(top, keywordCount());
  if (t == KeywordPicker.pageTop) return;
  hideMousePointer();
  KeywordPicker.pageTop = int16_t(t);
  scr_scroll_window(1, ListFirstRow, 79, ListLastRow, normalAttribute, 0);
  int16_t last = pageEnd();
  showRangeIndicator(t + 1, last);
  for (int16_t k = int16_t(t); k < last; ++k) {
    const KeywordEntry& entry = KeywordTable.keywords[k];
    writeKeywordMark(k);
    std::string text = entry.text;
    text += " (" + std::to_string(entry.count) + ")";
    drawDisplayLine(1, int16_t(k - t + ListFirstRow), text.c_str());
  }
  showMousePointer();
}

void toggleKeywordAtRow(int16_t row) {
  int32_t k = int32_t(row) + KeywordPicker.pageTop - ListFirstRow;
  if (k < 0 || k >= keywordCount()) return;
  KeywordPicker.marks[k] = int8_t(-KeywordPicker.marks[k]);
  hideMousePointer();
  writeKeywordMark(int16_t(k));
  showMousePointer();
}

void markAllOrNoKeywords(int16_t cursorRow) {
  int8_t mark = anyKeywordMarked() ? -1 : +1;
  std::fill(KeywordPicker.marks, KeywordPicker.marks + keywordCount(), mark);
  int16_t last = pageEnd();
  for (int16_t k = KeywordPicker.pageTop; k < last; ++k) {
    hideMousePointer();
    writeKeywordMark(k);
    showPointerOrCursor(cursorRow);
  }
}

void resetKeywordPicker() {
  checkedFree(KeywordPicker.marks);
  KeywordPicker = KeywordPickerState();
}
