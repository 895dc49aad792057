#include <atomic>
#include <csignal>
#include <cstdlib>
#include <system_error>
#include <thread>

#include <pthread.h>

#include "base/stop_signal.h"
#include "cli/exit_codes.h"
#include "cli/stop_signals.h"

namespace tessaly::cli {
namespace {

// The stop of the run under way; null until one is.
std::atomic<StopSignal*> under_way{nullptr};
// The code of the first signal that stopped the run; 0 while none has.
std::atomic<int> stop_code{0};

// As a shell reports each: 128 and the signal's number.
int ExitCodeOf(int signal) { return signal == SIGHUP ? kExitHungUp : kExitStopped; }

// Whether the program was started with the signal ignored.
bool Ignored(int signal) {
  struct sigaction current {};
  return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

void SetRunUnderWay(StopSignal& stop) { under_way = &stop; }

// The signals are taken by a thread of their own with sigwait, not by a handler, so
// the stop is requested in ordinary code that may lock and wake. Blocked before any
// other thread starts, they reach no other thread.
void StopRunOnSignals() {
  // A reader that goes away (`| head -1`) must not end the run: its files are what
  // matters. Writes to the closed pipe fail with EPIPE instead, and the console stops
  // writing there.
  std::signal(SIGPIPE, SIG_IGN);
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // A closed terminal: stopped like Ctrl-C, so no temporary file is left behind.
  // Under nohup it is meant to pass unnoticed, and sigwait would still take it once
  // blocked.
  if (!Ignored(SIGHUP)) sigaddset(&signals, SIGHUP);
  if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) return;
  try {
    std::thread([signals] {
      int signal = 0;
      while (sigwait(&signals, &signal) == 0) {
        const int code = ExitCodeOf(signal);
        StopSignal* stop = under_way.load();
        if (stop == nullptr) std::_Exit(code);
        int none = 0;
        stop_code.compare_exchange_strong(none, code);
        stop->Request();
      }
    }).detach();
  } catch (const std::system_error&) {
    // Without the thread nothing would take them: they end the program as before.
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
  }
}

int StopExitCode() {
  const int code = stop_code.load();
  return code != 0 ? code : kExitStopped;
}

void ProgramFinished() {}

std::string_view StopCodesUsage(bool chinese) {
  if (chinese) {
    return "  129 因终端关闭（SIGHUP）而中断，同 130\n"
           "  130 被 Ctrl-C 或 SIGTERM 中断（汇总说明保存了什么；不留临时文件）\n";
  }
  return "  129 stopped because the terminal was closed (SIGHUP), as for 130\n"
         "  130 stopped by Ctrl-C or SIGTERM (the summary tells what was saved; no\n"
         "      temporary file is left behind)\n";
}

}  // namespace tessaly::cli
