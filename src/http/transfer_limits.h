#pragma once

#include <cstddef>

// Bounds that keep a hostile or broken server from exhausting the process: a page
// or a download larger than the cap is cut there and treated as a read that failed
// part-way (the bytes so far are kept).
namespace tessaly {

inline constexpr std::size_t kDefaultBodyCap = std::size_t{64} << 20;

// How long a download may wait for its next byte (30 s). Bounds connecting and then
// each wait for data, never a whole transfer, for pages and downloads alike.
inline constexpr long kDefaultTimeoutMs = 30000;
inline constexpr long kDefaultDownloadIdleMs = kDefaultTimeoutMs;

// The bounds a run's transfers keep, in its context: the defaults, unless a test
// shows the cap without sending 64 MB, or a stalled picture ending without waiting
// half a minute.
struct TransferLimits {
  std::size_t bodyCap = kDefaultBodyCap;
  long downloadIdleMs = kDefaultDownloadIdleMs;
};

}  // namespace tessaly
