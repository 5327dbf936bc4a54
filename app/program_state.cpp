#include "app/program_state.h"

#include "app/follow.h"
#include "app/last_resort.h"
#include "app/startup.h"
#include "app/viewer.h"
#include "collection/allocator.h"
#include "collection/collection_file.h"
#include "collection/collection_follow.h"
#include "collection/events.h"
#include "collection/recipe_index.h"
#include "collection/utf8_cells.h"
#include "console/backend.h"
#include "console/batch_backend.h"
#include "console/keyboard.h"
#include "console/mouse.h"
#include "console/process.h"
#include "console/video.h"
#include "format/attributes.h"
#include "format/escapes.h"
#include "format/layout.h"
#include "menus/menu_box.h"
#include "output/index.h"
#include "output/output_options.h"
#include "output/printer.h"
#include "screen/screen_attributes.h"
#include "screen/settings.h"
#include "screen/status_line.h"
#include "select/code_select.h"
#include "select/keyword_select.h"
#include "select/recipe_codes.h"
#include "select/recipe_list.h"
#include "select/text_search.h"

namespace {

void showScanProgress(int32_t recipes, bool finished) {
  showProgressCount(recipes);
  if (!finished) showFreeMemory();
}

void showFatalAllocation(int16_t site) {
  char message[48];
  fatalAllocationMessage(site, message, sizeof message);
  pressKeyBox(18, message);
  restoreScreen();
  endProcess(1);
}

}  // namespace

void installBatchHandlers() {
  // The scan's progress shows nothing; it lets an ending signal be acted on.
  CollectionEvents.scanProgress = [](int32_t, bool) { console_tick(); };
  CollectionEvents.freeMemoryChanged = nullptr;
  CollectionEvents.fatalAllocation = nullptr;  // the message to stderr
  // Nothing follows the file in a run that reads it once.
  CollectionEvents.reindexStarting = nullptr;
  CollectionEvents.collectionFollowed = nullptr;
}

void installProgramHandlers() {
  CollectionEvents.scanProgress = showScanProgress;
  CollectionEvents.freeMemoryChanged = showFreeMemory;
  CollectionEvents.fatalAllocation = showFatalAllocation;
  CollectionEvents.reindexStarting = showReindexStarting;
  CollectionEvents.collectionFollowed = showCollectionFollowed;
}

void resetProgramState(uint8_t adapterMode, bool mouse) {
  // console
  resetProcessEnding();
  resetBatchSignals();
  resetVideo(adapterMode);
  resetKeyboard();
  resetMouse(mouse);
  // collection: the tables first, while the allocator still counts them
  resetCollectionFile();
  resetRecipeIndex();
  resetCollectionFollow();
  resetKeywordPicker();
  resetAllocationBudget();
  resetCollectionEvents();
  resetTransliterationCache();
  // format
  resetFormatPaths();
  resetLayoutState();
  resetAttributeTable();
  // screen
  resetSettings();
  resetScreenAttributes();
  resetStatusLine();
  // select
  resetRecipeCodeTable();
  resetRecipeList();
  resetCodePicker();
  resetTextSearch();
  // output
  resetOutputOptions();
  resetPrinterDescription();
  resetIndexOptions();
  // app
  resetViewer();
  resetViewerFollow();
  resetStartup();
  resetLastResort();
  installProgramHandlers();
}
