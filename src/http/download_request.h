#pragma once

#include "http/connection_seams.h"
#include "http/curl_handles.h"

namespace tessaly {

// The options of a plain picture download, as DownloadBytes has always asked:
// HTTP/1.0 with its fixed header lines, no cookies, no proxy, verified TLS, the
// connection seams. `connectTo` and `headers` must outlive the transfer.
bool ConfigureDownloadRequest(CURL* easy, const ConnectionSeams& seams, CurlList& connectTo,
                              CurlList& headers);

}  // namespace tessaly
