// Program entry, start-up and shutdown.
#pragma once

#include <cstdint>

extern int16_t savedVideoMode;

// The whole program: command line, start-up, main loop, shutdown.  Returns
// the exit status (paths that end the process go through endProcess).
int runProgram(int argc, char** argv);
[[noreturn]] void printUsage();
void restoreScreen();
// After a scan: says in the press-key box when the collection held more
// recipes or keywords than the index can count.
void reportIncompleteIndex();
