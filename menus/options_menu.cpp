// The Options menu: units, plain or attributed text, loading another
// collection, and the way on to the Output Options menu.  The box spans
// (10,3)-(69,9); its five items stand on rows 4-8 at column 14 and the
// values end at column 65.
#include "menus/options_menu.h"

#include <cstring>
#include <string>

#include "collection/collection.h"
#include "console/video.h"
#include "menus/menu_box.h"
#include "screen/screen_attributes.h"
#include "screen/screen_context.h"
#include "screen/settings.h"
#include "screen/terminal_text.h"

namespace {
constexpr int16_t OptionsX1 = 10;
constexpr int16_t OptionsY1 = 3;
constexpr int16_t LabelColumn = OptionsX1 + 4;
// Both value texts are eight characters wide, so they fill columns 58 to 65, the same last column
// at which showLoadFileRow ends the file name.
constexpr int16_t ValueColumn = 58;

constexpr int16_t UnitsRow = 4;
constexpr int16_t StyleRow = 5;
constexpr int16_t LoadRow = 6;
constexpr int16_t OutputRow = 7;
constexpr int16_t ExitRow = 8;

constexpr MenuLabel OptionsLabels[] = {
    {LabelColumn, UnitsRow,
     "Imperial/metric_____________________________________"},
    {LabelColumn, StyleRow,
     "Ansi/text___________________________________________"},
    {LabelColumn, LoadRow,
     "Load recipe file____________________________________"},
    {LabelColumn, OutputRow, "Output recipe"},
    {LabelColumn, ExitRow, "Exit from menu"},
};

// The row limits bound the Up and Down keys, and lastRow is also where the pointer starts, so a
// new item has to move ExitRow and y2 and fit the rows of the mouse preset.
constexpr MenuBox OptionsBox = {.x1 = OptionsX1,
                                .y1 = OptionsY1,
                                .x2 = 69,
                                .y2 = 9,
                                .title = "\xB5 Options \xC6",
                                .labels = OptionsLabels,
                                .firstRow = UnitsRow,
                                .lastRow = ExitRow,
                                .pointerColumn = 12,
                                .preset = 2,
                                .clearViewport = true};

void showUnits(const SettingsState& settings) {
  scr_put_string(ValueColumn, UnitsRow,
                 settings.metric ? "__METRIC" : "IMPERIAL", &menuAttribute, 0);
}

// Colour and Monochrome both show as ANSI. Each text is padded to eight characters, so the new
// value covers the old one without clearing the field.
void showStyle(const SettingsState& settings) {
  scr_put_string(
      ValueColumn, StyleRow,
      settings.outputStyle != OutputStyle::Text ? "____ANSI" : "____TEXT",
      &menuAttribute, 0);
}
}  // namespace

void showLoadFileRow(const Collection& collection, int16_t x1, int16_t y1) {
  constexpr size_t FieldWidth = 36;
  int16_t row = int16_t(y1 + 3);
  scr_put_string(int16_t(x1 + 20), row, std::string(FieldWidth, '_').c_str(),
                 &menuAttribute, 0);
  // The length is measured after the conversion, because the converted text is what gets written.
  // With x1 = 10, a 10-character name starts at column 56 and a 40-character one loses its first 4
  // and starts at column 30; both end at column 65.
  std::string shown = cellsOfTerminalText(collection.name);
  if (shown.size() > FieldWidth) shown.erase(0, shown.size() - FieldWidth);
  scr_put_string(int16_t(x1 + 56 - int16_t(shown.size())), row, shown.c_str(),
                 &menuAttribute, 0);
}

OptionsChoice showOptionsMenu(ScreenContext& ui) {
  SettingsState& settings = ui.settings;
  const std::string& dataDirectory = settings.dataDirectory;
  openMenuBox(OptionsBox);
  showUnits(settings);
  showStyle(settings);
  showLoadFileRow(ui.collection, OptionsX1, OptionsY1);
  int16_t selection = startMenuPointer(OptionsBox);

  OptionsChoice choice;
  for (;;) {
    switch (chooseMenuRow(OptionsBox, selection, dataDirectory)) {
      case UnitsRow:
        // Swaps 0 and 1, and relies on metric holding nothing else: a 2 would become 255.
        settings.metric = uint8_t(1 - settings.metric);
        showUnits(settings);
        break;
      case StyleRow:
        // Any ANSI style goes to Text; from Text the way back depends on colourScreen, so two
        // presses return to the style that fits the screen.
        settings.outputStyle =
            settings.outputStyle != OutputStyle::Text ? OutputStyle::Text
            : settings.colourScreen                   ? OutputStyle::Colour
                                                      : OutputStyle::Monochrome;
        showStyle(settings);
        break;
      case LoadRow:
        // With reload 1 the dialog rewrites the file-name row itself. The flag is only ever set,
        // so a later load given up with an empty name does not hide an earlier one that succeeded.
        if (loadRecipeFile(ui, OptionsX1, OptionsY1, 1))
          choice.collectionLoaded = true;
        break;
      case OutputRow:
        // The Output Options menu replaces this one; leaving it goes
        // straight back to the recipe.
        choice.outputRecipes = true;
        return choice;
      case ExitRow:
        return choice;
      default:
        break;
    }
  }
}
