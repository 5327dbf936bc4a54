#include "app/last_resort.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "console/backend.h"
#include "console/process.h"

LastResortState LastResort;

void resetLastResort() { LastResort = LastResortState(); }

namespace {

// The terminal first, so that the message lands on the normal screen.
void giveBackAndSay(const char* what) {
  console_release();
  std::fprintf(stderr, "cuisinor: %s\n", what);
  std::fflush(stderr);
}

}  // namespace

void installTerminateHandler() { std::set_terminate(terminateProgram); }

void endAfterException(const char* what) {
  giveBackAndSay(what);
  endProcess(1);
}

void terminateProgram() {
  // A second call while the first ends the program (a destructor that
  // throws during the exit) ends at once.
  if (LastResort.terminating) std::_Exit(1);
  LastResort.terminating = true;
  const char* what = "internal error";
  if (std::exception_ptr error = std::current_exception()) {
    try {
      std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
      what = "out of memory";
    } catch (const std::exception& e) {
      giveBackAndSay(e.what());
      std::exit(1);
    } catch (...) {
    }
  }
  giveBackAndSay(what);
  std::exit(1);
}
