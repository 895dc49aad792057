#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tessaly {

// A request to stop, from the thread that wants the run gone (a closed window, a
// signal) to every wait and transfer of the run: each looks at it often and returns
// early. The front end owns one in its runs' context and hands it to whatever
// waits. Thread-safe.
class StopSignal {
 public:
  void Request();
  void Reset();
  bool Requested() const { return requested_.load(std::memory_order_acquire); }
  // Waits for `duration`, or less when a stop is requested; whether the whole time
  // passed without one.
  bool WaitFor(std::chrono::steady_clock::duration duration);

 private:
  std::atomic<bool> requested_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
};

}  // namespace tessaly
