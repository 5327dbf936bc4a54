// Program entry, start-up and shutdown.
#pragma once

#include <cstdint>

struct StartupState {
  // The video mode found at start, set again when the screen is given back.
  int16_t savedVideoMode = 3;
};
extern StartupState Startup;
void resetStartup();

// The whole program: command line, start-up, main loop, shutdown.  Returns
// the exit status (paths that end the process go through endProcess).
int runProgram(int argc, char** argv);
[[noreturn]] void printUsage();
// The test aid CSNR_TEST_BUDGET: the allocation budget of the collection
// tables replaced, just before the collection is indexed.
void applyTestBudget();
void restoreScreen();
