#pragma once

#include <cstddef>

#include "http/connection_seams.h"

// Bounds that keep a hostile or broken server from exhausting the process: a page
// or a download larger than the cap is cut there and treated as a read that failed
// part-way (the bytes so far are kept).
namespace tessaly {

inline constexpr std::size_t kDefaultBodyCap = std::size_t{64} << 20;

// How long a download may wait for its next byte (30 s). Bounds connecting and then
// each wait for data, never a whole transfer, for pages and downloads alike.
inline constexpr long kDefaultTimeoutMs = 30000;
inline constexpr long kDefaultDownloadIdleMs = kDefaultTimeoutMs;

// The milliseconds that stand for a second in the waits between the tries of a
// request.
inline constexpr long kDefaultRetryUnitMs = 1000;

// The bounds a run's transfers keep, in its context, and where they connect: the
// defaults and the real network, unless a test shows the cap without sending 64 MB,
// a stalled picture ending without waiting half a minute, or its own servers.
struct TransferLimits {
  std::size_t bodyCap = kDefaultBodyCap;
  long downloadIdleMs = kDefaultDownloadIdleMs;
  long retryUnitMs = kDefaultRetryUnitMs;
  ConnectionSeams seams{};
};

}  // namespace tessaly
