#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "base/stop_signal.h"
#include "base/text.h"
#include "http/connection_seams.h"
#include "http/curl_handles.h"
#include "http/transfer_limits.h"

// The receiving side of one libcurl transfer, shared by HttpRequest and
// DownloadBytes: the raw header block of the latest response, its body up to the
// cap, and an idle timer that ends a transfer when no byte moves for too long.
namespace tessaly {

struct TransferState {
  // A transfer that ends soon after `stop` (when given, which must outlive the
  // transfer) is requested.
  explicit TransferState(std::chrono::milliseconds idleLimit, std::size_t bodyCap = kDefaultBodyCap,
                         const StopSignal* stop = nullptr);

  std::chrono::milliseconds idleLimit;
  std::size_t bodyCap;
  const StopSignal* stop;

  // The header lines of the latest response, status line first, each ending in
  // "\r\n"; a new status line (a redirect, an interim 100) starts the block anew.
  std::string headerBlock;
  bool headersEnded = false;  // the empty line after the headers arrived
  bool finalHeaders = false;  // ... and the status was not an interim 1xx
  Bytes body;                 // the body of the response whose headers are in the block
  // When set, the body goes here as it arrives instead of into `body`, so that a
  // download never holds more than one piece of it in memory. It is told the
  // response's status code; false ends the transfer with a write error.
  std::function<bool(long status, const char* data, std::size_t size)> bodySink;
  curl_off_t bodyBytes = 0;  // of the response whose headers are in the block

  // Why the transfer was ended from this side, if it was.
  enum class Abort { kNone, kIdle, kCap, kStop };
  Abort abort = Abort::kNone;

  bool connected = false;  // connection (and TLS) stood; the request was on its way
  // The address came from a page: a connection to this machine or a private network
  // (IsPrivateAddress) is ended before anything is sent.
  bool refusePrivateAddresses = false;
  bool refusedPrivateAddress = false;  // ... and one was
  std::chrono::steady_clock::time_point lastActivity;
  curl_off_t seenDown = 0;
  curl_off_t seenUp = 0;
};

// The status code of the response whose headers are in the block; 0 before one.
long ResponseStatus(const TransferState& state);

// The value of the header `name` (any case) in a header block as TransferState
// keeps it, without blanks around it; empty when the block has none.
std::string HeaderValue(const std::string& block, std::string_view name);

// Installs the header, body, progress and pre-request callbacks on `easy`. Every
// transfer so equipped ends soon after the state's stop signal is requested.
bool InstallTransferCallbacks(CURL* easy, TransferState& state);

// Applies the connection seams to a transfer; `connectTo` must outlive the transfer.
bool ApplyConnectionSeams(CURL* easy, const ConnectionSeams& seams, CurlList& connectTo);

// Clears what belongs to one perform, before the next one (a followed redirect).
void ResetForNextPerform(TransferState& state);

}  // namespace tessaly
