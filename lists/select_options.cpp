// The Select Options menu: dispatches to selection by keyword, by recipe
// code or by text search, and returns as soon as the chosen one is done.
#include "lists/select_options.h"

#include "console/video.h"
#include "lists/code_picker.h"
#include "lists/keyword_picker.h"
#include "lists/recipe_list.h"
#include "lists/search_menu.h"
#include "menus/menu_box.h"
#include "screen/screen_attributes.h"
#include "screen/screen_context.h"
#include "screen/settings.h"

namespace {

// Numbering starts at 5 because row 4 of the box holds the heading. The switch in
// showSelectOptions compares the chosen row with these same constants.
constexpr int16_t KeywordsRow = 5;
constexpr int16_t CodesRow = 6;
constexpr int16_t SearchRow = 7;
constexpr int16_t ExitRow = 8;

constexpr MenuLabel SelectLabels[] = {
    {29, 4, "Select recipes using:"},  // a label, never selectable
    {31, KeywordsRow, "-KEYWORDS"},   {31, CodesRow, "-RECIPE CODES"},
    {31, SearchRow, "-TEXT SEARCH"},  {31, ExitRow, "-Exit from menu"},
};

// firstRow is the keywords row, not the first label's row, which keeps the heading on row 4 out of
// the range of items.
constexpr MenuBox SelectOptionsBox = {.x1 = 27,
                                      .y1 = 3,
                                      .x2 = 54,
                                      .y2 = 9,
                                      .title = "\xB5 Select Options \xC6",
                                      .labels = SelectLabels,
                                      .firstRow = KeywordsRow,
                                      .lastRow = ExitRow,
                                      .pointerColumn = 29,
                                      .preset = 4,
                                      .clearViewport = true};

}  // namespace

// Runs one choice and ends. The loop goes round again only for a row that is no item; each item
// returns, so the caller gets control back directly from the chosen screen and this menu is not
// drawn a second time.
void showSelectOptions(ListContext& lists) {
  openMenuBox(SelectOptionsBox);
  int16_t selection = startMenuPointer(SelectOptionsBox);
  for (;;) {
    switch (chooseMenuRow(SelectOptionsBox, selection,
                          lists.ui.settings.dataDirectory)) {
      case KeywordsRow:
        selectByKeywords(lists);
        return;
      case CodesRow:
        selectByCodes(lists);
        return;
      case SearchRow:
        // Opens a second menu in place of this one. Leaving that menu by its own exit row also
        // ends this one.
        showSearchOptions(lists);
        return;
      case ExitRow:
        // Only this case hides the pointer here; the other three leave that to the screen they
        // call.
        hideMousePointer();
        return;
      default:
        break;  // a press on no item
    }
  }
}
