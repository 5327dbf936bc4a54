#include <exception>
#include <new>

#include "app/last_resort.h"
#include "app/startup.h"
#include "console/fatal_signals.h"
#include "output/output_stream.h"

// Whatever goes wrong, the terminal is given back: an exception that reaches
// here, and std::terminate, end the program with status 1 and a message;
// a signal that ends it gives the terminal back and removes the temporary
// file of an output run first.
int main(int argc, char** argv) {
  installTerminateHandler();
  FatalSignals.hooks.removeTemporary = removeActiveTemporary;
  installFatalSignalHandlers();
  try {
    return runProgram(argc, argv);
  } catch (const std::bad_alloc&) {
    endAfterException("out of memory");
  } catch (const std::exception& e) {
    endAfterException(e.what());
  } catch (...) {
    endAfterException("internal error");
  }
}
