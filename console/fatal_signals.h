// The signals whose default action ends the process, besides the four that
// the back ends turn into an orderly ending (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT): the crashes (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS,
// SIGABRT), SIGXCPU, the timers (SIGALRM, SIGVTALRM, SIGPROF), SIGUSR1,
// SIGUSR2, SIGPIPE, SIGIO, SIGPWR, SIGSTKFLT and the real-time signals.
// Their handler gives the terminal back and removes the temporary file of
// an output run, then lets the signal end the process as it would have (a
// crash with its core).  SIGXFSZ is ignored instead, so that a write past
// the file-size limit fails with EFBIG and is reported like a full disk.
#pragma once

// What the handler runs before the process ends; each of them system
// calls only (the handler may interrupt anything).  Set by the terminal
// back end while it has the terminal, and by the program entry.
struct FatalSignalHooks {
  void (*restoreTerminal)() = nullptr;
  void (*removeTemporary)() = nullptr;
};

// The handlers' state, process-wide as signal handlers are: the hooks, and
// the stack the handlers run on, so that a stack overflow is handled too.
struct FatalSignalState {
  FatalSignalHooks hooks;
  alignas(16) char stack[64 << 10] = {};
};
extern FatalSignalState FatalSignals;

// Installs the handlers (on their own stack) and ignores SIGXFSZ.  A signal
// that this process was started with ignored stays ignored.
void installFatalSignalHandlers();
