// Loading a collection file through the load dialog.  The old collection is
// given up only once the new file has opened, so a name that cannot be
// opened leaves everything as it was.
#include <cstring>
#include <string>

#include "app/screen_attributes.h"
#include "app/settings.h"
#include "app/startup.h"
#include "app/status_line.h"
#include "app/viewer.h"
#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "console/mouse.h"
#include "console/video.h"
#include "format/layout.h"
#include "menus/entry_field.h"
#include "menus/menu_box.h"
#include "menus/options_menu.h"

namespace {

constexpr int16_t NameWidth = 32;
constexpr size_t NameFieldCells = 36;
constexpr const char LoadTitle[] = "\xB5 Enter recipe file name \xC6";

// The file-name row of the Options menu: a fresh run of underscores, and the
// name ending at its last cell (cut to the run, keeping its end).
void showLoadedName(int16_t x1, int16_t y1) {
  int16_t row = int16_t(y1 + 3);
  std::string underscores(NameFieldCells, '_');
  scr_put_string(int16_t(x1 + 20), row, underscores.c_str(), &menuAttribute, 0);
  std::string name = CollectionFileName;
  if (name.size() > NameFieldCells)
    name = name.substr(name.size() - NameFieldCells);
  scr_put_string(int16_t(x1 + 56 - int16_t(name.size())), row, name.c_str(),
                 &menuAttribute, 0);
}

}  // namespace

void loadRecipeFile(int16_t x1, int16_t y1, int16_t reload) {
  char name[NameWidth + 2] = {};
  bool retry;
  do {
    retry = false;
    entryDialog(EntryDialog{22, 14, LoadTitle, menuAttribute,
                            entryFieldAttribute, NameWidth, name, true});
    if (!name[0]) return;
    LineReader opened;
    opened.windowCapacity = CollectionFile.windowCapacity;
    opened.fillHook = CollectionFile.fillHook;
    if (!opened.open(name)) {
      pressKeyBox(18, "Error opening input file!");
      retry = true;
    } else {
      setActivityTag(ActivityTag::Wait);
      if (reload) releaseCollection();
      if (CollectionFile.isOpen()) CollectionFile.close();
      CollectionFile = opened;
      CollectionFileName = name;
      if (reload) {
        if (Settings.mouse) ms_show(0);
        scanCollection();
        reportIncompleteIndex();
        RecipeIndex.currentRecipe = 0;
        if (RecipeIndex.recipeCount > 0) layoutRecipe();
        Viewer.firstShownLine = 0;
        showFreeMemory();
        showLoadedName(x1, y1);
        if (Settings.mouse) ms_show(1);
      }
    }
    showCounters();
  } while (retry);
}
