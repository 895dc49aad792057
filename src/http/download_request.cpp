#include "http/download_request.h"

#include "http/request_url.h"
#include "http/transfer_limits.h"

namespace tessaly {
namespace {

constexpr char kAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

}  // namespace

bool PrepareDownload(CURL* easy, const Text& address, const ConnectionSeams& seams,
                     CurlList& connectTo, CurlList& headers, TransferState& state, Hop& first) {
  first.url = UrlForCurl(address.substr(0, address.find('#')));
  const auto origin = HttpOrigin(first.url);
  if (!origin) return false;
  first.origin = *origin;
  // HTTP/1.0 as the plain download always asked; the keep-alive line lets the
  // process-wide connection cache reuse the connection all the same. Nothing is
  // ever conditional, so no cache can answer instead of the server.
  return headers.Append("Accept: */*") && headers.Append("Pragma: no-cache") &&
         headers.Append("Connection: Keep-Alive") &&
         SetOption(easy, CURLOPT_HTTPHEADER, headers.Get()) &&
         SetOption(easy, CURLOPT_USERAGENT, kAgent) &&
         SetOption(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0)) &&
         SetOption(easy, CURLOPT_PROTOCOLS_STR, "http,https") &&
         SetOption(easy, CURLOPT_NOSIGNAL, 1L) && SetOption(easy, CURLOPT_PROXY, "") &&
         SetOption(easy, CURLOPT_NOPROXY, "*") && SetOption(easy, CURLOPT_SSL_VERIFYPEER, 1L) &&
         SetOption(easy, CURLOPT_SSL_VERIFYHOST, 2L) &&
         SetOption(easy, CURLOPT_CONNECTTIMEOUT_MS, kDefaultTimeoutMs) &&
         SetOption(easy, CURLOPT_FOLLOWLOCATION, 0L) &&
         ApplyConnectionSeams(easy, seams, connectTo) && InstallTransferCallbacks(easy, state);
}

std::function<bool(const Hop&)> DownloadHopSetup(CURL* easy) {
  return [easy](const Hop& hop) {
    return SetOption(easy, CURLOPT_URL, hop.url.c_str()) && SetOption(easy, CURLOPT_HTTPGET, 1L);
  };
}

bool DownloadAnswered(const TransferState& state, ChainEnd end) {
  return state.finalHeaders && (end == ChainEnd::kResponse || end == ChainEnd::kTransferFailed);
}

}  // namespace tessaly
