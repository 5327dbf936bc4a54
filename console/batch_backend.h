// The back end of a run without a screen (output from the command line):
// no terminal is taken, nothing is drawn and no input is read.  What it
// does is act on the ending signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT):
// their handlers only set a flag, and showing the screen, which long work
// reaches through console_tick and an interrupted write reaches at once,
// ends the process with 128 + the signal through endProcess, so that its
// exit handlers run (an output run's temporary file is removed).  A second
// signal while the first waits ends the process at once, after the
// emergency function installed.
#pragma once

#include <csignal>

#include "console/backend.h"

class BatchBackend : public ConsoleBackend {
 public:
  // Installs the signal handlers; the destructor puts the old ones back.
  BatchBackend();
  ~BatchBackend() override;
  BatchBackend(const BatchBackend&) = delete;
  BatchBackend& operator=(const BatchBackend&) = delete;

  // The adapter that video memory already emulates, so that nothing is
  // reset.
  uint8_t adapterMode() override;
  bool mouseAvailable() override { return false; }
  void enableMouse() override {}
  // Ends the process when an ending signal has come.
  void present() override;
  void waitInput(int) override { present(); }
  void bell() override {}
  // No terminal to give: the program simply runs.
  ForegroundRun runForeground(const ForegroundProgram& program) override {
    return runAndWait(program);
  }
  void release() override {}

 private:
  struct sigaction previous_[4] = {};
};

// The signal that came (0: none) and what a second one runs before the
// process ends at once (system calls only).
struct BatchSignalState {
  volatile sig_atomic_t ending = 0;
  void (*emergency)() = nullptr;
};
extern BatchSignalState BatchSignals;
void resetBatchSignals();
