// Ending the process.  The handler is the one way out of the program: the
// default gives the terminal back and exits; tests install one that throws.
#include "app/process.h"

#include <cstdio>
#include <cstdlib>

#include "console/backend.h"

namespace {

[[noreturn]] void defaultEnding(int status) {
  console_release();
  std::fflush(stdout);
  std::exit(status);
}

// The installed handler; nullptr stands for defaultEnding.
EndProcessHandler installedHandler = nullptr;

}  // namespace

void endProcess(int status) {
  if (installedHandler) installedHandler(status);
  // A handler that returns still ends the process.
  defaultEnding(status);
}

void setEndProcessHandler(EndProcessHandler handler) {
  installedHandler = handler;
}
