// Ending the process.  Every path that ends the program goes through
// endProcess, which runs the installed handler: the program's gives the
// terminal back and exits; tests install one that throws, so that an
// ending becomes an exception they can catch.
#pragma once

using EndProcessHandler = void (*)(int status);

struct ProcessEndingState {
  EndProcessHandler handler = nullptr;  // nullptr: release the console, exit
};
extern ProcessEndingState ProcessEnding;

[[noreturn]] void endProcess(int status);
// nullptr restores the default (release the console, flush, exit).
void setEndProcessHandler(EndProcessHandler handler);
void resetProcessEnding();

// What the test handler throws.
struct ProcessEnded {
  int status;
};
