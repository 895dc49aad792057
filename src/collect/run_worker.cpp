#include "collect/run_worker.h"

#include <chrono>
#include <system_error>

#include "collect/collection_run.h"
#include "text/stop_signal.h"

namespace tessaly {

RunWorker::~RunWorker() { Stop(); }

void RunWorker::Start(WindowOperations& window) {
  // Disabled before the thread exists, so the run cannot enable it first.
  window.SetStartEnabled(false);
  // The button guards against two runs; a thread that has ended is only reaped here.
  if (thread_.joinable()) thread_.join();
  RunStopSignal().Reset();
  running_ = true;
  try {
    thread_ = std::thread([this, &window] {
      CollectionRun(window);
      running_ = false;
    });
  } catch (const std::system_error&) {
    running_ = false;
    window.SetStartEnabled(true);
  }
}

void RunWorker::Stop(const std::function<void()>& pump) {
  if (!thread_.joinable()) return;
  RunStopSignal().Request();
  while (running_.load()) {
    if (pump) pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  thread_.join();
}

}  // namespace tessaly
