/*
 * Keeps one thread per collection run, paired with a shared flag the thread sets once
 * RunFromWindow returns; Running reads the flags, Reap joins only threads whose flag is set, and
 * Stop requests the shared stop signal, polls until every run has ended, then joins them and
 * resets it.
 */
#include "app/run_worker.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "app/window_observer.h"
#include "base/stop_signal.h"

namespace tessaly {

RunWorker::~RunWorker() { Stop(); }

void RunWorker::Start(WindowOperations& window) {
  // Disabled before the thread exists, so the run cannot enable it first.
  window.SetStartEnabled(false);
  Reap();
  // The signal is shared by all runs, so it is cleared only when no earlier run is still under
  // way.
  if (!Running()) context_.stop.Reset();
  auto ended = std::make_shared<std::atomic<bool>>(false);
  try {
    runs_.push_back({std::thread([this, &window, ended] {
                       RunFromWindow(context_, window);
                       *ended = true;
                     }),
                     ended});
  } catch (const std::system_error&) {
    // The thread could not be created, so no run exists to give the button back; it is re-enabled
    // here.
    window.SetStartEnabled(true);
  }
}

bool RunWorker::Running() const {
  return std::any_of(runs_.begin(), runs_.end(), [](const Run& run) { return !*run.ended; });
}

bool RunWorker::EndsWithin(std::chrono::milliseconds limit, const std::function<void()>& pump) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (Running() && std::chrono::steady_clock::now() < until) {
    if (pump) pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return !Running();
}

void RunWorker::Reap() {
  std::erase_if(runs_, [](Run& run) {
    if (!*run.ended) return false;
    run.thread.join();
    return true;
  });
}

void RunWorker::Stop(const std::function<void()>& pump) {
  Reap();
  if (runs_.empty()) return;
  context_.stop.Request();
  while (Running()) {
    if (pump) pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  Reap();
  // The request was for these runs; whatever runs later starts unstopped.
  context_.stop.Reset();
}

}  // namespace tessaly
