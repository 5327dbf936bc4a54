/*
 * Puts the process-wide objects back to their start and hooks the heap's fatal error to the
 * screen, where the failing site is shown before the process ends with status 1.
 */
#include "app/program_state.h"

#include "app/last_resort.h"
#include "app/program.h"
#include "app/startup.h"
#include "collection/allocator.h"
#include "collection/utf8_cells.h"
#include "console/backend.h"
#include "console/batch_backend.h"
#include "console/keyboard.h"
#include "console/mouse.h"
#include "console/process.h"
#include "console/video.h"
#include "format/escapes.h"
#include "menus/menu_box.h"
#include "screen/screen_attributes.h"
#include "screen/status_line.h"

namespace {

void showFatalAllocation(int16_t site) {
  char message[48];
  fatalAllocationMessage(site, message, sizeof message);
  // The box comes first: restoreScreen clears the screen and releases the console.
  pressKeyBox(18, message);
  restoreScreen();
  endProcess(1);
}

}  // namespace

void installProgramHandlers() {
  AllocationBudget.fatalHandler = showFatalAllocation;
}

void resetProgramState(uint8_t adapterMode, bool mouse) {
  // console
  resetProcessEnding();
  resetBatchSignals();
  resetVideo(adapterMode);
  resetKeyboard();
  resetMouse(mouse);
  // collection
  resetAllocationBudget();
  resetTransliterationCache();
  // format
  resetFormatPaths();
  // screen
  resetScreenAttributes();
  resetStatusLine();
  // app
  resetStartup();
  resetLastResort();
  // Runs after resetAllocationBudget, so the handler stands whatever that reset leaves in
  // AllocationBudget.
  installProgramHandlers();
}

// Sets the data directory alone; runProgram applies the command line's switches to other settings
// later.
void startProgramSettings(Program& program, const Environment& environment) {
  program.settings.dataDirectory = environment.dataDirectory;
}
