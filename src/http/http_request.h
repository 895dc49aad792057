#pragma once

#include <cstddef>
#include <optional>

#include "base/event_pump.h"
#include "base/stop_signal.h"
#include "base/text.h"
#include "http/connection_seams.h"
#include "http/http_failures.h"
#include "http/retry_policy.h"

namespace tessaly {

// One blocking HTTP or HTTPS request; the body comes back as GBK text (decoded
// from a declared character set), the empty text on every failure with a numbered
// message in *status. Out-values are pointers: nullptr discards them, and each is
// written only by the step that produces it, never cleared on entry.
// `cookies` == nullptr means "not supplied": no cookie engine at all. Supplied
// (even empty), cookies the server sets reach the redirects of this call only, and
// the merged value is written back into *cookies.
// *complete, beyond the routine's own parameters, is set with the result: true when
// the whole body arrived, false when a read failed part-way (the result is then
// the part that arrived), so a caller can keep something better it already has.
// *outcome, when given, tells how the transfer ended, for a caller that tries
// again after a transient failure (retry_policy.h).
// A plain blocking request on the calling thread to the real network, which lets no
// events through; a collection run asks with HttpRequestOptions, which name its
// engine, its stop and its seams, and has the answer back as a Response.
Text HttpRequest(const Text& url, int method = 0, const Text& body = {}, Text* cookies = nullptr,
                 Text* returnedCookies = nullptr, const Text& extraHeaders = {},
                 Text* responseHeaders = nullptr, bool noRedirect = false,
                 const Text& serverUser = {}, const Text& serverPassword = {},
                 const Text& proxy = {}, const Text& proxyUser = {}, const Text& proxyPassword = {},
                 int timeoutSeconds = 0, Text* redirectLocation = nullptr, Text* status = nullptr,
                 Bytes* responseBytes = nullptr, bool mergeCookies = true, bool* complete = nullptr,
                 TryOutcome* outcome = nullptr);

class TransferEngine;

// The same request with its options named, so a caller writes
//   HttpRequest(address, {.cookies = &cookies, .timeoutSeconds = 5, .engine = engine})
// and never counts commas. Designated initialisers must keep this order. The last
// ones belong to the caller's run, beyond the routine's own parameters.
struct HttpRequestOptions {
  int method = 0;
  Text body{};
  // The caller's cookie value; null: "not supplied", no cookie engine at all.
  const Text* cookies = nullptr;
  Text extraHeaders{};
  bool noRedirect = false;
  Text serverUser{};
  Text serverPassword{};
  Text proxy{};
  Text proxyUser{};
  Text proxyPassword{};
  int timeoutSeconds = 0;
  bool mergeCookies = true;
  // The transfer goes through this engine's I/O thread (which must outlive the call),
  // so a stop ends it with the run's other transfers; null: on the calling thread.
  TransferEngine* engine = nullptr;
  // Ends the transfer soon after it is requested; null: nothing stops it.
  const StopSignal* stop = nullptr;
  // Lets pending events through at each stage and header line; empty: none.
  EventPump events{};
  // A body beyond this many bytes is cut there, as a read that failed part-way;
  // 0: kDefaultBodyCap.
  std::size_t bodyCap = 0;
  // The address comes from a page: it may not lead to this machine or a private
  // network, unless the seams lead the connections to loopback servers.
  bool pageAddress = false;
  // Where the connections really go (tests, the demo); none: the real network.
  ConnectionSeams seams{};
};

// What came of a request. The answer's parts are there only when its header block
// arrived (`answered`); a body that broke off after it is kept as far as it came.
struct Response {
  RequestFailure failure = RequestFailure::kNone;
  // The final response's header block arrived: the fields below tell of it.
  bool answered = false;
  // The whole body arrived (false after a read that failed part-way: kRead).
  bool complete = false;
  int status = 0;  // the final response's HTTP code
  Text headers;    // its header block, every "Set-Cookie" so written
  Bytes body;      // as it arrived
  Text text;       // the body as GBK text, decoded from its declared character set
  // The value of its last "Location: " line; none when it has none.
  std::optional<Text> location;
  // The name=value of its Set-Cookie lines joined by "; "; when the caller's cookies
  // were supplied with mergeCookies, those merged with them.
  Text returnedCookies;
  // The caller's cookies, when supplied: with mergeCookies, merged with the ones the
  // answer set (as returnedCookies); else as supplied.
  Text cookies;
  // Where the redirect chain ended; empty when no request was made.
  Text finalAddress;
  // How the transfer ended, for a caller that tries again after a transient failure
  // (retry_policy.h); none when the request failed before any transfer.
  std::optional<TryOutcome> outcome;
};

// What the positional form writes into its status: the failure's numbered words,
// else the status line after the protocol ("200 OK").
Text StatusText(const Response& response);

Response HttpRequest(const Text& url, const HttpRequestOptions& options);

}  // namespace tessaly
