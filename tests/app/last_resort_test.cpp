// The last way out: an exception that reaches main and a call of
// std::terminate give the terminal back, say what happened and end with
// status 1.  Each case runs in a child process of its own.
#include "app/last_resort.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>

#include "console/backend.h"
#include "console/process.h"
#include "console/scripted.h"
#include "tests/support/harness.h"

namespace {

// A back end that says on standard error when it gives the terminal back,
// so that the order of that and of the message shows in the child's
// output.
class Announcing : public ScriptedBackend {
 public:
  void release() override {
    if (!released_) std::fputs("[terminal given back]\n", stderr);
    released_ = true;
  }

 private:
  bool released_ = false;
};

// The child as the program is at run time: its back end installed, the
// default ending (release, exit).
void startAsTheProgram(Announcing& backend) {
  resetTestState();
  setEndProcessHandler(nullptr);
  console_set_backend(&backend);
  installTerminateHandler();
}

TEST(LastResortDeathTest, AnExceptionThatReachesMainEndsWithOne) {
  EXPECT_EXIT(
      {
        Announcing backend;
        startAsTheProgram(backend);
        try {
          throw std::runtime_error("the disk is on fire");
        } catch (const std::exception& e) {
          endAfterException(e.what());
        }
      },
      ::testing::ExitedWithCode(1),
      "\\[terminal given back\\]\ncuisinor: the disk is on fire\n");
}

// A bad_alloc thrown where no exception may pass (a noexcept function)
// calls std::terminate, which would abort with the terminal taken.
void allocate() { throw std::bad_alloc(); }
void (*volatile allocation)() = allocate;
void allocateWithoutEnd() noexcept { allocation(); }

TEST(LastResortDeathTest, TerminateEndsWithOneAndTheTerminalGivenBack) {
  EXPECT_EXIT(
      {
        Announcing backend;
        startAsTheProgram(backend);
        allocateWithoutEnd();
      },
      ::testing::ExitedWithCode(1),
      "\\[terminal given back\\]\ncuisinor: out of memory\n");
  EXPECT_EXIT(
      {
        Announcing backend;
        startAsTheProgram(backend);
        std::terminate();
      },
      ::testing::ExitedWithCode(1),
      "\\[terminal given back\\]\ncuisinor: internal error\n");
}

}  // namespace
