/*
 * Fetches one resource with a fresh easy handle, following redirects, and returns the final
 * response's body. PrepareDownload sets the handle up, PerformChain runs the hops, and
 * DownloadAnswered decides whether anything is reported.
 */
#include "http/download_bytes.h"

#include "http/curl_handles.h"
#include "http/curl_transfer.h"
#include "http/download_request.h"
#include "http/redirect_chain.h"

namespace tessaly {

Bytes DownloadBytes(const Text& address, int* httpStatus, bool* complete,
                    const TransferLimits& limits) {
  // Outputs are cleared first, so every early return leaves them defined.
  if (httpStatus != nullptr) *httpStatus = 0;
  if (complete != nullptr) *complete = false;
  CurlEasy easy = NewCurlEasy();
  if (!easy) return {};
  CurlList connectTo;
  CurlList headers;
  TransferState state{std::chrono::milliseconds(limits.downloadIdleMs), limits.bodyCap};
  Hop first;
  if (!PrepareDownload(easy.get(), address, limits.seams, connectTo, headers, state, first)) {
    return {};
  }
  const ChainOutcome outcome =
      PerformChain(easy.get(), state, first, true, DownloadHopSetup(easy.get()));

  if (!DownloadAnswered(state, outcome.end)) return {};
  if (httpStatus != nullptr) {
    long code = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &code);
    *httpStatus = static_cast<int>(code);
  }
  // A transfer failure after the final headers still returns the bytes so far, with complete
  // false.
  if (complete != nullptr) *complete = outcome.end == ChainEnd::kResponse;
  return std::move(state.body);
}

}  // namespace tessaly
