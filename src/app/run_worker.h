#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "app/window_operations.h"
#include "collect/run_context.h"

namespace tessaly {

// The worker threads of the collection runs, owned by the front end that starts
// them, so that closing the main window can stop every run and wait for it:
// transfers end, temporary files go, files already written stay whole, and nothing
// of a run outlives its window. A run that met the wall gives the start button back
// before its settings window closes, so a second run may start while the first
// still waits for that window.
class RunWorker {
 public:
  // The runs share `context` (which must outlive the worker) and are stopped through
  // its stop signal.
  explicit RunWorker(RunContext& context) : context_(context) {}
  // Stops the runs still under way and waits for them.
  ~RunWorker();
  RunWorker(const RunWorker&) = delete;
  RunWorker& operator=(const RunWorker&) = delete;

  // The start button's handler: disables the button, then runs CollectionRun with
  // `window` (which must outlive the run) on a new thread, and returns at once.
  void Start(WindowOperations& window);
  bool Running() const;
  // Whether the runs end by themselves within `limit`, `pump` running over and over
  // meanwhile; nothing is asked to stop.
  bool EndsWithin(std::chrono::milliseconds limit, const std::function<void()>& pump = {});
  // Asks the runs to stop and waits until their threads have ended. `pump` runs over
  // and over meanwhile: the caller's own events, which a run may be waiting for.
  void Stop(const std::function<void()>& pump = {});

 private:
  struct Run {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> ended;
  };
  // Joins the threads whose runs have ended.
  void Reap();

  RunContext& context_;
  std::vector<Run> runs_;
};

}  // namespace tessaly
