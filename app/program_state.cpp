#include "app/program_state.h"

#include "app/startup.h"
#include "app/viewer.h"
#include "collection/allocator.h"
#include "collection/collection_file.h"
#include "collection/events.h"
#include "collection/recipe_index.h"
#include "console/backend.h"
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

void installProgramHandlers() {
  CollectionEvents.scanProgress = showScanProgress;
  CollectionEvents.freeMemoryChanged = showFreeMemory;
  CollectionEvents.fatalAllocation = showFatalAllocation;
}

void resetProgramState(uint8_t adapterMode, bool mouse) {
  // console
  resetProcessEnding();
  resetVideo(adapterMode);
  resetKeyboard();
  resetMouse(mouse);
  // collection: the tables first, while the allocator still counts them
  resetCollectionFile();
  resetRecipeIndex();
  resetKeywordPicker();
  resetAllocationBudget();
  resetCollectionEvents();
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
  resetStartup();
  installProgramHandlers();
}
