#include <exception>
#include <new>

#include "app/last_resort.h"
#include "app/startup.h"

// Whatever goes wrong, the terminal is given back: an exception that reaches
// here, and std::terminate, end the program with status 1 and a message.
int main(int argc, char** argv) {
  installTerminateHandler();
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
