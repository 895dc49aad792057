#include <atomic>
#include <chrono>
#include <thread>

#include <windows.h>

#include "base/stop_signal.h"
#include "cli/exit_codes.h"
#include "cli/stop_signals.h"

namespace tessaly::cli {
namespace {

std::atomic<bool> finished{false};
// The stop of the run under way; null until one is.
std::atomic<StopSignal*> under_way{nullptr};

// Runs on a thread the system starts for it. For the console window's close (and a
// log-off or shutdown) the process ends as soon as this returns, so it waits for the
// collector to finish, within the time the system grants.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  StopSignal* stop = under_way.load();
  if (stop == nullptr) ExitProcess(130);
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      stop->Request();
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: {
      stop->Request();
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
      while (!finished.load() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

void SetRunUnderWay(StopSignal& stop) { under_way = &stop; }

void StopRunOnSignals() { SetConsoleCtrlHandler(&OnConsoleEvent, TRUE); }

// The console's close stops a run as Ctrl-C does; there is no hang-up.
int StopExitCode() { return kExitStopped; }

void ProgramFinished() { finished = true; }

std::string_view StopCodesUsage(bool chinese) {
  if (chinese) {
    return "  130 按 Ctrl-C 或关闭控制台窗口而中断（汇总说明保存了什么；不留临时文件）\n";
  }
  return "  130 stopped by Ctrl-C or by closing the console window (the summary tells\n"
         "      what was saved; no temporary file is left behind)\n";
}

}  // namespace tessaly::cli
