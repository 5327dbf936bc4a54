// Programs that run in the foreground of the terminal (the user's editor):
// the terminal is theirs while they run, as after a suspend, and the
// program's screen comes back when they end.
#pragma once

#include <spawn.h>

#include <string>
#include <vector>

struct ForegroundProgram {
  std::string path;               // started as it is; PATH is not searched
  std::vector<std::string> argv;  // argv[0] first
};

struct ForegroundRun {
  bool started = false;
  int error = 0;   // errno of the failed start
  int status = 0;  // the wait status (as waitpid gives it) once it ended

  // Started and ended with exit status 0.
  bool succeeded() const;
};

// Attributes for posix_spawn that start the child with every signal at its
// default and none blocked, whatever this program has set for itself.
class DefaultSignalsAttributes {
 public:
  DefaultSignalsAttributes();
  ~DefaultSignalsAttributes();
  DefaultSignalsAttributes(const DefaultSignalsAttributes&) = delete;
  DefaultSignalsAttributes& operator=(const DefaultSignalsAttributes&) = delete;

  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

// Runs the program through the installed back end, which gives it the
// terminal for the time it runs and draws everything anew afterwards;
// without a back end it simply runs.
ForegroundRun console_run_foreground(const ForegroundProgram& program);

// Starts the program and waits for its end (the back ends' part).  The
// program starts with every signal at its default and none blocked;
// meanwhile interrupt and quit from the terminal are ignored here, so that
// they reach the program alone, as system(3) does.
ForegroundRun runAndWait(const ForegroundProgram& program);

// What went wrong, for a message: "exit status 3", "killed by signal 9",
// or the text of the start's errno; empty when the run succeeded.
std::string describeFailure(const ForegroundRun& run);
