// Loading a collection file through the load dialog.  The old collection is
// given up only once the new file has opened, so a name that cannot be
// opened leaves everything as it was.
#include <cstring>
#include <string>

#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "console/mouse.h"
#include "console/video.h"
#include "menus/entry_field.h"
#include "menus/menu_box.h"
#include "menus/options_menu.h"
#include "screen/recipe_header.h"
#include "screen/screen_attributes.h"
#include "screen/settings.h"
#include "screen/status_line.h"
#include "screen/terminal_text.h"

namespace {

constexpr int16_t NameWidth = 32;
constexpr const char LoadTitle[] = "\xB5 Enter recipe file name \xC6";

// A collection without recipes: no header on row 0, and counters that
// say so (no current recipe, none selected).
void showNoRecipes() {
  clearRecipeHeader();
  RecipeIndex.currentRecipe = -1;
  RecipeIndex.currentOrdinal = 0;
}

}  // namespace

void indexCollection() {
  scanCollection();
  reportIndexLimits();
}

void reportIndexLimits() {
  if (RecipeIndex.tooLarge)
    pressKeyBox(18,
                "The file is too large to index past 2 GiB: only part of it "
                "is indexed");
  else if (RecipeIndex.incomplete)
    pressKeyBox(18,
                "Too many recipes or keywords: only part of the file is "
                "indexed");
}

bool loadRecipeFile(int16_t x1, int16_t y1, int16_t reload) {
  // Any path the system takes, shown in the 32 cells of the field.
  char name[FileNameCapacity + 1] = {};
  bool retry;
  bool opened = false;
  do {
    retry = false;
    entryDialog(EntryDialog{22, 14, LoadTitle, menuAttribute,
                            entryFieldAttribute, NameWidth, name, true,
                            FileNameCapacity});
    if (!name[0]) return opened;
    LineReader file;
    file.windowCapacity = CollectionFile.windowCapacity;
    file.fillHook = CollectionFile.fillHook;
    // The name as the system knows it: what the terminal sent.
    const std::string path = terminalTextOfCells(name);
    if (!file.open(path.c_str())) {
      pressKeyBox(18, "Error opening input file!");
      retry = true;
    } else {
      setActivityTag(ActivityTag::Wait);
      if (reload) releaseCollection();
      if (CollectionFile.isOpen()) CollectionFile.close();
      CollectionFile = file;
      CollectionFileName = path;
      opened = true;
      if (reload) {
        if (Settings.mouse) ms_show(0);
        indexCollection();
        RecipeIndex.currentRecipe = 0;
        if (RecipeIndex.recipeCount > 0)
          layoutRecipeOnScreen(0);
        else
          showNoRecipes();
        showFreeMemory();
        showLoadFileRow(x1, y1);
        if (Settings.mouse) ms_show(1);
      }
    }
    showCounters();
  } while (retry);
  return opened;
}
