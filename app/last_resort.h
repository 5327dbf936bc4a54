// The last way out of the program: an exception that nothing caught, or a
// call of std::terminate, gives the terminal back, says what happened on
// standard error and ends the program with status 1, so that no failure
// leaves the terminal in the program's modes.
#pragma once

struct LastResortState {
  bool terminating = false;  // the terminate handler is ending the program
};
extern LastResortState LastResort;
void resetLastResort();

// Makes terminateProgram the handler of std::terminate.
void installTerminateHandler();
// For an exception that reached main: the terminal given back,
// "cuisinor: <what>" on standard error, then endProcess(1).
[[noreturn]] void endAfterException(const char* what);
// The terminate handler: as endAfterException, with the text of the
// exception in flight if there is one, and the process exit (temporary
// files of an output run are removed).
[[noreturn]] void terminateProgram();
