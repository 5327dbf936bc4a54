// Loading a collection file through the load dialog.  The old collection is
// given up only once the new file has opened, so a name that cannot be
// opened leaves everything as it was.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "collection/collection.h"
#include "collection/progress.h"
#include "console/environment.h"
#include "console/mouse.h"
#include "console/video.h"
#include "menus/entry_field.h"
#include "menus/menu_box.h"
#include "menus/options_menu.h"
#include "run/open_collection.h"
#include "screen/recipe_header.h"
#include "screen/screen_attributes.h"
#include "screen/screen_context.h"
#include "screen/settings.h"
#include "screen/status_line.h"
#include "screen/terminal_text.h"

namespace {

constexpr int16_t NameWidth = 32;
constexpr const char LoadTitle[] = "\xB5 Enter recipe file name \xC6";

// A collection without recipes: no header on row 0, and counters that
// say so (no current recipe, none selected).
void showNoRecipes(RecipeIndexState& index) {
  clearRecipeHeader();
  index.currentRecipe = -1;
  index.currentOrdinal = 0;
}

}  // namespace

void reportPassedOver(const std::vector<std::string>& warnings) {
  if (warnings.empty()) return;
  // "FILE:LINE: what", with the file's folders left out for the room.
  std::string first = warnings.front();
  const size_t place = first.find(": ");
  const size_t slash = first.rfind('/', place);
  if (slash != std::string::npos && place != std::string::npos)
    first.erase(0, slash + 1);
  std::string text = warnings.size() == 1 ? std::string()
                                          : std::to_string(warnings.size()) +
                                                " problems, the first: ";
  pressKeyBox(18, cellsOfTerminalText(text + first).c_str());
}

void indexCollection(Collection& collection, const Progress& progress) {
  scanCollection(collection, progress);
  reportIndexLimits(collection);
  // Said once, when the file is first read; --encoding reads it otherwise.
  if (collection.index.looksLatin1) showStatusNotice(Cp437Notice);
}

void reportIndexLimits(const Collection& collection) {
  if (collection.index.tooLarge)
    pressKeyBox(18,
                "The file is too large to index past 2 GiB: only part of it "
                "is indexed");
  else if (collection.index.incomplete)
    pressKeyBox(18,
                "Too many recipes or keywords: only part of the file is "
                "indexed");
}

bool loadRecipeFile(ScreenContext& ui, int16_t x1, int16_t y1, int16_t reload) {
  Collection& c = ui.collection;
  // Any path the system takes, shown in the 32 cells of the field.
  char name[FileNameCapacity + 1] = {};
  bool retry;
  bool opened = false;
  do {
    retry = false;
    entryDialog(EntryDialog{22, 14, LoadTitle, menuAttribute,
                            entryFieldAttribute, NameWidth, name, true,
                            FileNameCapacity, &ui.settings.dataDirectory});
    if (!name[0]) return opened;
    LineReader file;
    file.windowCapacity = c.file.windowCapacity;
    file.fillHook = c.file.fillHook;
    std::optional<MadeFrom> made;
    // The name as the system knows it: what the terminal sent.
    const std::string path = terminalTextOfCells(name);
    const OpenedCollection result = openCollectionNamed(
        path, file, made, ui.environment.temporaryDirectory);
    if (!result.opened) {
      // Also a folder or file without a recipe of a known format.
      pressKeyBox(18, "Error opening input file!");
      retry = true;
    } else {
      setActivityTag(ActivityTag::Wait);
      if (reload) {
        releaseCollection(c);
        showFreeMemory();
      }
      if (c.file.isOpen()) c.file.close();
      c.file = file;
      c.made = std::move(made);
      c.name = path;
      opened = true;
      reportPassedOver(result.warnings);
      if (reload) {
        if (ms_in_use()) ms_show(0);
        indexCollection(c, ui.progress);
        c.index.currentRecipe = 0;
        if (c.index.recipeCount > 0)
          layoutRecipeOnScreen(c, 0);
        else
          showNoRecipes(c.index);
        showFreeMemory();
        showLoadFileRow(c, x1, y1);
        if (ms_in_use()) ms_show(1);
      }
    }
    showCounters(c.index);
  } while (retry);
  return opened;
}
