#pragma once

#include "base/text.h"
#include "collect/run_state.h"

namespace tessaly {

// Where an address of a request comes from: the program's own, or a page's.
enum class AddressFrom { kProgram, kPage };

// A GET of a page (a product page, a description document) with HttpRequest, tried
// again after a transient failure as the run's settings allow, waiting between the
// tries; every retry and a recovery are told to the window. The out-values are those
// of the last try. `cookies` == nullptr sends none; otherwise every try carries the
// same value (the merged one comes back from the last).
// `answer`, when given, gets the last try's body as it came, its header block and the
// address the redirects ended at. `extraHeaders` are header lines joined by CR LF,
// sent with every try; a line there replaces the default line of its header.
// `silentSeconds`, when above 0, is how long a try may hear not one byte (connecting
// included) before it ends; such a try is not tried again.
// `from`: an address that comes from a page (a description document) may not lead
// to this machine or a private network (HttpRequestOptions::pageAddress).
struct PageAnswer {
  Bytes body;
  Text headers;
  std::string finalAddress;
  bool answered = false;          // some try heard from a server (connection_failure.h)
  bool connectionFailed = false;  // the last try failed at the connection
  bool silent = false;            // the last try heard not one byte before its time was up
};
Text RequestPage(RunState& state, const Text& address, Text* cookies, Text* status, bool* complete,
                 PageAnswer* answer = nullptr, const Text& extraHeaders = {}, int silentSeconds = 0,
                 AddressFrom from = AddressFrom::kProgram);

// The header lines of a product page request beyond the defaults: the User-Agent the
// settings name, if any. Only the product page carries it: a seller sets it to look
// like the browser the cookies came from, and the other requests carry no cookies.
Text ProductPageHeaders(const RunSettings& settings);

// Waits until a product page request may start: at least the run's `wait` after the
// start of the one before (a random time when it is a range). Returns at once for the
// run's first page, and as soon as a stop is requested.
void PaceProductPage(RunState& state);

}  // namespace tessaly
