#pragma once

#include <functional>

#include "base/text.h"
#include "http/connection_seams.h"
#include "http/curl_handles.h"
#include "http/curl_transfer.h"
#include "http/redirect_chain.h"

namespace tessaly {

// A plain picture download of `address` (its fragment dropped) made ready on
// `easy`, as DownloadBytes has always asked: HTTP/1.0 with its fixed header lines,
// no cookies, no proxy, verified TLS, the connection `seams`, and the transfer's
// callbacks into `state`. `first` gets the chain's first hop. False for an address
// that is not http or https, or an option that cannot be set. `connectTo`,
// `headers` and `state` must outlive the transfer.
bool PrepareDownload(CURL* easy, const Text& address, const ConnectionSeams& seams,
                     CurlList& connectTo, CurlList& headers, TransferState& state, Hop& first);

// What each hop of a download's redirect chain sets on `easy`.
std::function<bool(const Hop&)> DownloadHopSetup(CURL* easy);

// Whether a download's chain ended in an answer to tell of: never without a final
// response, or after too many redirects.
bool DownloadAnswered(const TransferState& state, ChainEnd end);

}  // namespace tessaly
