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
// For its life, the exit keys (F8, Ctrl+X) typed while the viewer reads
// the collection (the scan of a huge file takes its time) end the program
// at once, as the viewer would after the scan; other keys wait for it.
// The viewer's own reads only: in a list or a menu the same keys are
// theirs.
class ExitKeysWatch {
 public:
  ExitKeysWatch();
  ~ExitKeysWatch();
  ExitKeysWatch(const ExitKeysWatch&) = delete;
  ExitKeysWatch& operator=(const ExitKeysWatch&) = delete;

 private:
  void (*previous_)();
};
