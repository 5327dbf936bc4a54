// The handler of the signals that end the process.  It runs the hooks once,
// puts the signal's default action back and raises it again: the signal is
// held until the handler returns, and then ends the process; a fault comes
// again at the same instruction, now with its default action and core.
#include "console/fatal_signals.h"

#include <unistd.h>

#include <csignal>

FatalSignalState FatalSignals;

namespace {

constexpr int FixedSignals[] = {
    SIGSEGV,   SIGBUS,    SIGFPE,  SIGILL,  SIGTRAP, SIGSYS,  SIGABRT, SIGXCPU,
    SIGALRM,   SIGVTALRM, SIGPROF, SIGUSR1, SIGUSR2, SIGPIPE, SIGIO,   SIGPWR,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

void onFatalSignal(int sig) {
  // Once, even when another of these signals comes meanwhile.
  const FatalSignalHooks hooks = FatalSignals.hooks;
  FatalSignals.hooks = FatalSignalHooks();
  if (hooks.restoreTerminal) hooks.restoreTerminal();
  if (hooks.removeTemporary) hooks.removeTemporary();
  if (sig == SIGABRT) {
    static const char message[] = "cuisinor: aborted\n";
    ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
    (void)ignored;
  }
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  sigemptyset(&defaults.sa_mask);
  sigaction(sig, &defaults, nullptr);
  raise(sig);  // held until the handler returns
}

void handle(int sig) {
  struct sigaction before {};
  sigaction(sig, nullptr, &before);
  if (before.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = onFatalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_ONSTACK;
  sigaction(sig, &action, nullptr);
}

}  // namespace

void installFatalSignalHandlers() {
  stack_t stack{};
  stack.ss_sp = FatalSignals.stack;
  stack.ss_size = sizeof FatalSignals.stack;
  sigaltstack(&stack, nullptr);
  for (int sig : FixedSignals) handle(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) handle(sig);
  std::signal(SIGXFSZ, SIG_IGN);
}
