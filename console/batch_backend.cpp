/*
 * Divides the ending of a run between a signal handler, which records the first signal, and
 * present, which acts on it from ordinary code, where exit handlers may run.
 */
#include "console/batch_backend.h"

#include <unistd.h>

#include "console/process.h"
#include "console/video.h"

BatchSignalState BatchSignals;

namespace {

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void onEndingSignal(int sig) {
  if (BatchSignals.ending != 0) {
    if (BatchSignals.emergency) BatchSignals.emergency();
    // _exit skips the exit handlers, which are unsuitable inside a signal handler; SIGINT (2)
    // gives status 130.
    _exit(128 + sig);
  }
  BatchSignals.ending = sig;
}

}  // namespace

BatchBackend::BatchBackend() {
  // Cleared before the handlers go in, so that a signal arriving during installation is kept.
  BatchSignals.ending = 0;
  for (int i = 0; i < 4; ++i) {
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked write returns EINTR
    sigaction(EndingSignals[i], &action, &previous_[i]);
  }
}

BatchBackend::~BatchBackend() {
  for (int i = 0; i < 4; ++i)
    sigaction(EndingSignals[i], &previous_[i], nullptr);
}

uint8_t BatchBackend::adapterMode() {
  return (VideoHardware.equipment & 0x0030) == 0x0030 ? 7 : 3;
}

void BatchBackend::present() {
  int sig = BatchSignals.ending;
  if (sig != 0) endProcess(128 + sig);
}

void resetBatchSignals() {
  BatchSignals.ending = 0;
  BatchSignals.emergency = nullptr;
}
