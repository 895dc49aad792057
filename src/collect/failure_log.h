#pragma once

#include <ctime>

#include "collect/run_observer.h"
#include "collect/run_state.h"

namespace tessaly {

// The run's log ("采集日志.txt" in the run directory) of what did not arrive or
// could not be written, made again from the run's failures when it ends.
class FailureLog : public RunObserver {
 public:
  explicit FailureLog(const RunState& state) : state_(state) {}
  void RunEnding(std::time_t started) override;

 private:
  const RunState& state_;
};

}  // namespace tessaly
