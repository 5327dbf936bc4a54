// Ending the process.  The handler is the one way out of the program: the
// default gives the terminal back and exits.
#include "console/process.h"

#include <cstdio>
#include <cstdlib>

#include "console/backend.h"

ProcessEndingState ProcessEnding;

namespace {

[[noreturn]] void defaultEnding(int status) {
  console_release();
  std::fflush(stdout);
  std::exit(status);
}

}  // namespace

void endProcess(int status) {
  if (ProcessEnding.handler) ProcessEnding.handler(status);
  // A handler that returns still ends the process.
  defaultEnding(status);
}

void setEndProcessHandler(EndProcessHandler handler) {
  ProcessEnding.handler = handler;
}

void resetProcessEnding() { ProcessEnding = ProcessEndingState(); }
