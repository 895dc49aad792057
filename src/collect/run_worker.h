#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "collect/window_operations.h"

namespace tessaly {

// The worker thread of the collection run, owned by the front end that starts it,
// so that closing the main window can stop the run and wait for it: transfers end,
// temporary files go, files already written stay whole, and nothing of the run
// outlives its window.
class RunWorker {
 public:
  RunWorker() = default;
  // Stops a run still under way and waits for it.
  ~RunWorker();
  RunWorker(const RunWorker&) = delete;
  RunWorker& operator=(const RunWorker&) = delete;

  // The start button's handler: disables the button, then runs CollectionRun with
  // `window` (which must outlive the run) on a new thread, and returns at once.
  void Start(WindowOperations& window);
  bool Running() const { return running_.load(); }
  // Asks the run to stop and waits until its thread has ended. `pump` runs over and
  // over meanwhile: the caller's own events, which a run may be waiting for.
  void Stop(const std::function<void()>& pump = {});

 private:
  std::thread thread_;
  std::atomic<bool> running_{false};
};

}  // namespace tessaly
