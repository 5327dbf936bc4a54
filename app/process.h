// Ending the process.  Every path that ends the program goes through
// endProcess, which gives the terminal back first.  Tests replace the
// handler so that an ending becomes an exception they can catch.
#pragma once

using EndProcessHandler = void (*)(int status);

[[noreturn]] void endProcess(int status);
// nullptr restores the default (release the console, flush, exit).
void setEndProcessHandler(EndProcessHandler handler);

// What the test handler throws.
struct ProcessEnded {
  int status;
};
