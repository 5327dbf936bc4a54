// What the process has one of: the emulated hardware, the heap budget, the
// signal handlers' state and the screen's fixed attributes; their resets in
// one place, and the handler through which the heap reports a fatal
// allocation error on the screen.
#pragma once

#include <cstdint>

// Every process-wide object back to its start (video for the adapter mode
// given, the mouse driver present or not), the program's handler
// installed.  Tests call it before and after each case.
void resetProgramState(uint8_t adapterMode = 3, bool mouse = true);
// A fatal allocation error is shown in the press-key box before the screen
// is given back.
void installProgramHandlers();
