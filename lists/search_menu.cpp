// The Search Options menu, box (22,3)-(58,7): the search method, the
// dialog that asks for the search text, and the search pass it starts.
#include "lists/search_menu.h"

#include "collection/collection.h"
#include "collection/collection_follow.h"
#include "collection/progress.h"
#include "console/video.h"
#include "lists/recipe_list.h"
#include "menus/entry_field.h"
#include "menus/menu_box.h"
#include "screen/screen_attributes.h"
#include "screen/screen_context.h"
#include "screen/settings.h"
#include "screen/status_line.h"
#include "select/text_search.h"

namespace {

// These rows serve three times: as the label rows, as the box's firstRow and lastRow, and as the
// case labels in showSearchOptions. They must stay inside the frame, which runs from row 3 to row
// 7.
constexpr int16_t MethodRow = 4;
constexpr int16_t StartRow = 5;
constexpr int16_t ExitRow = 6;
constexpr int16_t ValueColumn = 44;
// The dialog is given capacity 0, so this width is also the longest text. The searchText buffer
// therefore needs at least 33 bytes, 32 and the closing zero.
constexpr int16_t SearchTextWidth = 32;

// The method label is 18 characters from column 26, so it ends on column 43 and the value follows
// at ValueColumn, 44.
constexpr MenuLabel SearchLabels[] = {
    {26, MethodRow, "Search method_____"},
    {26, StartRow, "Start search"},
    {26, ExitRow, "Exit from menu"},
};

constexpr MenuBox SearchOptionsBox = {.x1 = 22,
                                      .y1 = 3,
                                      .x2 = 58,
                                      .y2 = 7,
                                      .title = "\xB5 Search Options \xC6",
                                      .labels = SearchLabels,
                                      .firstRow = MethodRow,
                                      .lastRow = ExitRow,
                                      .pointerColumn = 24,
                                      .preset = 5,
                                      .clearViewport = true};

// Indexed by the number of the search method. All are 11 characters wide, padded on the left, so
// that a new value covers the old one completely without clearing the cells first.
constexpr const char* MethodTexts[3] = {"_____HEADER", "INGREDIENTS",
                                        "_______FULL"};

void putMenuText(int16_t col, int16_t row, const char* text) {
  scr_put_string(col, row, text, &menuAttribute, 0);
}

// The dialog edits searchText in place: the text of the last search comes up as the starting text,
// and what is left there is what runTextSearch reads.
void askAndSearch(ListContext& lists) {
  TextSearchState& search = lists.state.search;
  hideMousePointer();
  EntryDialog dialog{22,
                     14,
                     "\xB5 Enter search text \xC6",
                     menuAttribute,
                     entryFieldAttribute,
                     SearchTextWidth,
                     search.searchText,
                     false,
                     0,
                     &lists.ui.settings.dataDirectory};
  entryDialog(dialog);
  // Esc makes the editor store a zero in the first byte, and Enter on an empty field leaves one
  // there, so this one test covers both ways of giving no text.
  if (search.searchText[0] != 0) runTextSearch(lists);
}

}  // namespace

void showSearchMethod(const TextSearchState& search, int16_t column,
                      int16_t row) {
  int method = static_cast<int>(search.method);
  // Keeps the index inside MethodTexts. Only the local copy changes: a value out of range is shown
  // as HEADER, while search.method stays as it was.
  if (method < 0 || method > 2) method = 0;
  putMenuText(column, row, MethodTexts[method]);
}

void showSearchOptions(ListContext& lists) {
  TextSearchState& search = lists.state.search;
  openMenuBox(SearchOptionsBox);
  showSearchMethod(search, ValueColumn, MethodRow);
  int16_t selection = startMenuPointer(SearchOptionsBox);
  for (;;) {
    switch (chooseMenuRow(SearchOptionsBox, selection,
                          lists.ui.settings.dataDirectory)) {
      case MethodRow:
        // Steps round the three methods: 0 to 1, 1 to 2, and 2 to 0, as (2 + 1) % 3 is 0. The
        // state is changed at once, so leaving by the exit row keeps the new method.
        search.method = static_cast<SearchMethodKind>(
            (static_cast<int>(search.method) + 1) % 3);
        hideMousePointer();
        showSearchMethod(search, ValueColumn, MethodRow);
        showMousePointer();
        break;
      case StartRow:
        // The menu ends after the dialog even when no text was given and no search ran.
        askAndSearch(lists);
        return;
      case ExitRow:
        hideMousePointer();
        return;
      default:
        break;  // a press on no item
    }
  }
}

void runTextSearch(ListContext& lists) {
  Collection& c = lists.ui.collection;
  // The search reads the whole file: it is looked at first.
  followCollection(c, lists.ui.progress);
  setActivityTag(ActivityTag::Wait);
  searchRecipes(c, lists.state.search.method, lists.state.search.searchText,
                lists.ui.progress);
  showCounters(c.index);
}
