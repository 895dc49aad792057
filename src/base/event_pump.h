#pragma once

#include <functional>

namespace tessaly {

// Lets the calling thread's pending window events through and returns when none is
// left, so that a routine running long on a window's thread keeps that window
// answering. What it does is the front end's business; the text and HTTP routines
// only call it. Empty: nothing is let through, as when the desktop fails.
using EventPump = std::function<void()>;

inline void PumpEvents(const EventPump& events) {
  if (events) events();
}

}  // namespace tessaly
