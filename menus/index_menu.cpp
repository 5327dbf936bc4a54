// The Index Options menu, box (24,11)-(54,15) over the Output Options
// menu, its items at column 28 on rows 12-14 and the values at column 40.
#include "menus/index_menu.h"

#include "console/mouse.h"
#include "console/video.h"
#include "menus/menu_box.h"
#include "screen/screen_attributes.h"

namespace {
constexpr int16_t LabelColumn = 28;
// The labels with values are 13 characters from column 28, so they end on column 40 and the first
// character of a value replaces the last underscore. Values take columns 40 to 50.
constexpr int16_t ValueColumn = 40;
constexpr int16_t GroupRow = 12;
constexpr int16_t OrderRow = 13;
constexpr int16_t ExitRow = 14;

constexpr MenuLabel IndexLabels[] = {
    {LabelColumn, GroupRow, "Group By_____"},
    {LabelColumn, OrderRow, "Order by_____"},
    {LabelColumn, ExitRow, "Exit from menu"},
};

// Lies over a menu that is already on the screen, hence clearViewport is false, unlike in the
// boxes that start a menu of their own.
constexpr MenuBox IndexBox = {.x1 = 24,
                              .y1 = 11,
                              .x2 = 54,
                              .y2 = 15,
                              .title = "\xB5 Index Options \xC6",
                              .labels = IndexLabels,
                              .firstRow = GroupRow,
                              .lastRow = ExitRow,
                              .pointerColumn = 26,
                              .preset = 7,
                              .clearViewport = false,
                              .hideMouse = false};

// Each text here and in OrderTexts is 11 characters wide, so a shorter word leaves nothing of a
// longer one behind when the value changes.
constexpr const char* GroupTexts[] = {"NO GROUPING", "____KEYWORD",
                                      "_______CODE"};
constexpr const char* OrderTexts[] = {"NO ORDERING", "______TITLE",
                                      "__UNIX NAME"};

}  // namespace

// Writes the grouping on the given row and the ordering on the row below. The remainder keeps the
// index inside the three texts: a stored 4 is shown as entry 1, KEYWORD, and the options
// themselves are not changed.
void showIndexValues(const IndexOptionsState& options, int16_t column,
                     int16_t row) {
  scr_put_string(column, row, GroupTexts[options.groupBy % 3], &menuAttribute,
                 0);
  scr_put_string(column, int16_t(row + 1), OrderTexts[options.orderBy % 3],
                 &menuAttribute, 0);
}

// Works directly on the caller's options: each choice takes effect at once, and the exit row has
// nothing to confirm or take back.
void indexOptionsMenu(IndexOptionsState& options,
                      const std::string& dataDirectory) {
  openMenuBox(IndexBox);
  // Has to come after the box is opened, since the values overwrite a cell of the labels.
  showIndexValues(options, ValueColumn, GroupRow);
  int16_t selection = startMenuPointer(IndexBox);
  for (;;) {
    switch (chooseMenuRow(IndexBox, selection, dataDirectory)) {
      case GroupRow:
        // Goes round 0, 1, 2 and back to 0, the order of GroupTexts.
        options.groupBy = uint8_t((options.groupBy + 1) % 3);
        showIndexValues(options, ValueColumn, GroupRow);
        break;
      case OrderRow:
        options.orderBy = uint8_t((options.orderBy + 1) % 3);
        // The row passed is GroupRow although the ordering changed, because showIndexValues finds
        // the ordering's row itself, one below.
        showIndexValues(options, ValueColumn, GroupRow);
        break;
      case ExitRow:
        // The pointer is hidden before the cells under it are rewritten.
        if (ms_in_use()) ms_show(0);
        // Blanks the rectangle of the box, frame included. What the box covered is not put back
        // here, so a caller that still needs it has to draw it again.
        scr_scroll_window(IndexBox.x1, IndexBox.y1, IndexBox.x2, IndexBox.y2,
                          normalAttribute, 0);
        return;
      default:
        break;
    }
  }
}
