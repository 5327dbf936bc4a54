// The program's process-wide state as one whole: every module's reset, and
// the handlers through which the lower layers report to the screens.
#pragma once

#include <cstdint>

// Every module back to its start (video for the adapter mode given, the
// mouse driver present or not), the program's handlers installed.  Tests
// call it before and after each case.
void resetProgramState(uint8_t adapterMode = 3, bool mouse = true);
// The collection layer reports scan progress and free memory on the status
// row, and a fatal allocation error in the press-key box before the screen
// is given back.
void installProgramHandlers();
// A run without a screen: the scan shows no progress, a fatal allocation
// error goes to standard error.
void installBatchHandlers();
