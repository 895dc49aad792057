#pragma once

#include <mutex>

#include "base/text.h"

namespace tessaly {

// The address the settings window's link "打开取COOKIES页面" opens, one for the runs
// of a context, empty at start. Written by a run's worker thread and read by the
// user-interface thread, so every access takes one lock and copies whole values.
class CookiePageAddress {
 public:
  Text Get() const;
  void Set(const Text& address);
  // The address, after storing `fallback` when it is empty, in one step, so a run's
  // product address stored at the same moment is never overwritten.
  Text Or(const Text& fallback);

 private:
  mutable std::mutex mutex_;
  Text address_;
};

}  // namespace tessaly
