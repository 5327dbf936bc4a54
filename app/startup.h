// Program entry, start-up and shutdown.
#pragma once

#include <cstdint>

struct Program;

// What restoring the screen needs however the process ends.
struct StartupState {
  // The video mode found at start, set again when the screen is given back.
  int16_t savedVideoMode = 3;
};
extern StartupState Startup;
void resetStartup();

// The whole program on the environment of the process: command line,
// start-up, main loop, shutdown.  Returns the exit status (paths that end
// the process go through endProcess).
int runProgram(int argc, char** argv);
// runProgram with the program given, its environment already read.
int runProgram(Program& program, int argc, char** argv);
[[noreturn]] void printUsage();
void restoreScreen();
