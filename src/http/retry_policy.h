#pragma once

#include <chrono>
#include <random>
#include <string>

#include "http/curl_transfer.h"
#include "http/redirect_chain.h"
#include "http/transfer_limits.h"

// Which failures of a request are worth another try, and how long to wait first.
// A real network drops a connection now and then, and a busy server answers 503 or
// 429 for a moment: a second try a second later usually brings the answer. What
// would fail the same way again is final.
namespace tessaly {

struct TryOutcome {
  ChainOutcome chain;
  long httpStatus = 0;  // of the final response; 0 when none arrived
  bool haveHeaders = false;
  // The last request's connection (and its TLS handshake) stood and the request was
  // on its way.
  bool connected = false;
  TransferState::Abort abort = TransferState::Abort::kNone;
  std::string retryAfter;  // the final response's Retry-After value, if any
  // The address of the last request of the redirect chain; empty when none was made.
  std::string finalAddress;
};

TryOutcome DescribeTry(const ChainOutcome& chain, const TransferState& state);

// Tried again: a connection that fails or is reset, a time-out or a stall, a body
// cut off part-way, and the statuses 408, 425, 429, 500, 502, 503 and 504. Final:
// every other status, a complete answer, a certificate that does not verify, a
// name that does not resolve, too many redirects, a body over the cap, a stop.
bool IsTransient(const TryOutcome& outcome);

// What happened, in a few words for a person in their language: "connection failed"
// (连接失败), "server busy (HTTP 503)" (服务器繁忙（HTTP 503）), …
std::string DescribeFailure(const TryOutcome& outcome);

// The wait before try `nextTry` (2 for the first retry): 2^(nextTry-2) units plus up
// to half as much again at random, or what the server's Retry-After asked for (in
// seconds or as an HTTP date), up to 60 units of `unitMs` milliseconds (a second,
// but in tests).
std::chrono::milliseconds RetryWait(int nextTry, const std::string& retryAfter, long unitMs,
                                    std::mt19937& random);

// The retry unit a development setting names (TESSALY_RETRY_UNIT_MS: 1 to 1000
// milliseconds); kDefaultRetryUnitMs for none or anything else.
long RetryUnitFrom(const char* setting);

}  // namespace tessaly
