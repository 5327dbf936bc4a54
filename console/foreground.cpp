// Running a program in the foreground and waiting for it.
#include "console/foreground.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "console/backend.h"

extern char** environ;

bool ForegroundRun::succeeded() const {
  // started is tested first: a failed start leaves status 0, which would read as a normal exit
  // with status 0.
  return started && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

DefaultSignalsAttributes::DefaultSignalsAttributes() {
  posix_spawnattr_init(&attributes_);
  sigset_t defaults, none;
  sigfillset(&defaults);
  // The system lets no process change the action of these two, so they are left out of the set.
  sigdelset(&defaults, SIGKILL);
  sigdelset(&defaults, SIGSTOP);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes_, &defaults);
  posix_spawnattr_setsigmask(&attributes_, &none);
  // Without these flags the spawn would disregard both sets.
  posix_spawnattr_setflags(&attributes_,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
}

DefaultSignalsAttributes::~DefaultSignalsAttributes() {
  posix_spawnattr_destroy(&attributes_);
}

ForegroundRun console_run_foreground(const ForegroundProgram& program) {
  ConsoleBackend* backend = console_backend();
  if (!backend) return runAndWait(program);
  ForegroundRun run = backend->runForeground(program);
  // Runs after a failed start too, and restarts the interval that console_tick measures.
  console_present();
  return run;
}

ForegroundRun runAndWait(const ForegroundProgram& program) {
  ForegroundRun run;
  std::vector<char*> argv;
  // The pointers refer to the strings of program, which must stay unchanged until the spawn
  // returns.
  for (const std::string& argument : program.argv)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  struct sigaction ignore {
  }, savedInterrupt{}, savedQuit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // Ignored before the start, so that no Ctrl+C meant for the program can reach this process in
  // between. Ignored signals are inherited through exec, hence the attributes that set them back
  // to default in the child.
  sigaction(SIGINT, &ignore, &savedInterrupt);
  sigaction(SIGQUIT, &ignore, &savedQuit);

  pid_t child = -1;
  int failure;
  {
    DefaultSignalsAttributes attributes;
    failure = posix_spawn(&child, program.path.c_str(), nullptr,
                          attributes.get(), argv.data(), environ);
  }

  if (failure != 0) {
    run.error = failure;
  } else {
    run.started = true;
    // An ending signal caught meanwhile interrupts the wait; the program is
    // waited for all the same, and the signal acted on afterwards.
    for (;;) {
      int status = 0;
      pid_t ended = ::waitpid(child, &status, 0);
      if (ended == child) {
        run.status = status;
        break;
      }
      // EINTR goes round again. Any other error means the status cannot be had, so the run is
      // recorded as not started and describeFailure reports the errno.
      if (ended < 0 && errno != EINTR) {
        run.started = false;
        run.error = errno;
        break;
      }
    }
  }
  // Reached on every path, after a failed start as well, so the caller's own handlers are back
  // before it continues.
  sigaction(SIGINT, &savedInterrupt, nullptr);
  sigaction(SIGQUIT, &savedQuit, nullptr);
  return run;
}

std::string describeFailure(const ForegroundRun& run) {
  if (!run.started) return std::strerror(run.error);
  if (WIFEXITED(run.status)) {
    if (WEXITSTATUS(run.status) == 0) return "";
    return "exit status " + std::to_string(WEXITSTATUS(run.status));
  }
  if (WIFSIGNALED(run.status))
    return "killed by signal " + std::to_string(WTERMSIG(run.status));
  return "ended abnormally";
}
