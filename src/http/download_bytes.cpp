#include "http/download_bytes.h"

#include "http/connection_seams.h"
#include "http/curl_handles.h"
#include "http/curl_transfer.h"
#include "http/download_request.h"
#include "http/redirect_chain.h"
#include "http/request_url.h"
#include "http/transfer_limits.h"

namespace tessaly {

Bytes DownloadBytes(const Text& address, int* httpStatus, bool* complete) {
  if (httpStatus != nullptr) *httpStatus = 0;
  if (complete != nullptr) *complete = false;
  Hop first;
  first.url = UrlForCurl(address.substr(0, address.find('#')));
  const auto origin = HttpOrigin(first.url);
  if (!origin) return {};
  first.origin = *origin;

  CurlEasy easy = NewCurlEasy();
  if (!easy) return {};
  const ConnectionSeams seams = ReadConnectionSeams();
  CurlList connectTo;
  CurlList headers;
  TransferState state{std::chrono::milliseconds(DownloadIdleMs())};
  if (!ConfigureDownloadRequest(easy.get(), seams, connectTo, headers) ||
      !InstallTransferCallbacks(easy.get(), state)) {
    return {};
  }
  CURL* handle = easy.get();
  const ChainOutcome outcome = PerformChain(handle, state, first, true, [handle](const Hop& hop) {
    return SetOption(handle, CURLOPT_URL, hop.url.c_str()) &&
           SetOption(handle, CURLOPT_HTTPGET, 1L);
  });

  if (!state.finalHeaders) return {};
  if (outcome.end != ChainEnd::kResponse && outcome.end != ChainEnd::kTransferFailed) return {};
  if (httpStatus != nullptr) {
    long code = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &code);
    *httpStatus = static_cast<int>(code);
  }
  if (complete != nullptr) *complete = outcome.end == ChainEnd::kResponse;
  return std::move(state.body);
}

}  // namespace tessaly
