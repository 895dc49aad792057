/*
 * Setting the flag under the mutex means WaitFor's predicate check never misses the wake-up that
 * Request sends.
 */
#include "base/stop_signal.h"

namespace tessaly {

void StopSignal::Request() {
  {
    std::lock_guard lock(mutex_);
    requested_.store(true, std::memory_order_release);
  }
  changed_.notify_all();
}

void StopSignal::Reset() {
  std::lock_guard lock(mutex_);
  requested_.store(false, std::memory_order_release);
}

bool StopSignal::WaitFor(std::chrono::steady_clock::duration duration) {
  std::unique_lock lock(mutex_);
  // wait_for returns the predicate, which is true on a stop; negated, it reports that the whole
  // time passed.
  return !changed_.wait_for(lock, duration, [this] { return Requested(); });
}

}  // namespace tessaly
