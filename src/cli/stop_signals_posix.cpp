#include <atomic>
#include <csignal>
#include <cstdlib>
#include <system_error>
#include <thread>

#include <pthread.h>

#include "cli/stop_signals.h"
#include "text/stop_signal.h"

namespace tessaly::cli {
namespace {

std::atomic<bool> underWay{false};

}  // namespace

void SetRunUnderWay(bool value) { underWay = value; }

// The signals are taken by a thread of their own with sigwait, not by a handler, so
// the stop is requested in ordinary code that may lock and wake. Blocked before any
// other thread starts, they reach no other thread.
void StopRunOnSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) return;
  try {
    std::thread([signals] {
      int signal = 0;
      while (sigwait(&signals, &signal) == 0) {
        if (!underWay.load()) std::_Exit(130);
        RunStopSignal().Request();
      }
    }).detach();
  } catch (const std::system_error&) {
    // Without the thread nothing would take them: they end the program as before.
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
  }
}

void ProgramFinished() {}

}  // namespace tessaly::cli
