#pragma once

#include <cstddef>

#include "base/event_pump.h"
#include "base/stop_signal.h"
#include "base/text.h"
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
// A plain blocking request on the calling thread, which lets no events through;
// a collection run asks with HttpRequestOptions, which name its engine and its stop.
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
//   HttpRequest(address, {.cookies = &cookies, .timeoutSeconds = 5, .status = &status})
// and never counts commas. Designated initialisers must keep this order. The last
// ones belong to the caller's run, beyond the routine's own parameters.
struct HttpRequestOptions {
  int method = 0;
  Text body{};
  Text* cookies = nullptr;
  Text* returnedCookies = nullptr;
  Text extraHeaders{};
  Text* responseHeaders = nullptr;
  bool noRedirect = false;
  Text serverUser{};
  Text serverPassword{};
  Text proxy{};
  Text proxyUser{};
  Text proxyPassword{};
  int timeoutSeconds = 0;
  Text* redirectLocation = nullptr;
  Text* status = nullptr;
  Bytes* responseBytes = nullptr;
  bool mergeCookies = true;
  bool* complete = nullptr;
  TryOutcome* outcome = nullptr;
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
  // network (PageAddressesMayBePrivate).
  bool pageAddress = false;
};

Text HttpRequest(const Text& url, const HttpRequestOptions& options);

}  // namespace tessaly
