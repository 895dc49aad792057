/*
 * Follows HTTP redirects on one libcurl easy handle and reconfigures the handle before every
 * transfer. PerformChain calls Begin, then performs transfers and passes each result to Continue
 * for as long as it returns true. Continue reads the response code and Location, builds the next
 * Hop, readies it, and records how the chain ended.
 */
#include "http/redirect_chain.h"

#include "http/registrable_domain.h"
#include "http/transfer_engine.h"

namespace tessaly {
namespace {

constexpr int kGet = 0;
constexpr int kPost = 1;
constexpr int kHead = 2;

bool IsFollowedStatus(long code) {
  return code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
}

// A POST answered by 302 goes on as a GET without a body. A HEAD answered by 303 stays HEAD, and
// 307 and 308 leave the hop unchanged.
void AdjustMethod(Hop& hop, long code) {
  const bool toGet =
      (code == 303 && hop.method != kHead) || ((code == 301 || code == 302) && hop.method == kPost);
  if (!toGet) return;
  hop.method = kGet;
  hop.sendBody = false;
}

}  // namespace

RedirectChain::RedirectChain(CURL* easy, TransferState& state, const Hop& first, bool follow,
                             std::function<bool(const Hop&)> configure)
    : easy_(easy),
      state_(state),
      first_(first),
      hop_(first),
      follow_(follow),
      configure_(std::move(configure)) {}

bool RedirectChain::Begin() { return Ready(); }

bool RedirectChain::Ready() {
  // The state is reset before configure runs, so nothing from the previous response carries into
  // the next request.
  ResetForNextPerform(state_);
  if (configure_(hop_)) return true;
  outcome_ = {ChainEnd::kNotConfigured, CURLE_OK, redirects_};
  return false;
}

bool RedirectChain::Continue(CURLcode code) {
  if (code != CURLE_OK) {
    outcome_ = {ChainEnd::kTransferFailed, code, redirects_};
    return false;
  }
  // This is set before the checks below, so every early return ends the chain on this response.
  outcome_ = {ChainEnd::kResponse, CURLE_OK, redirects_};
  long status = 0;
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
  if (!follow_ || !IsFollowedStatus(status)) return false;
  char* location = nullptr;
  curl_easy_getinfo(easy_, CURLINFO_REDIRECT_URL, &location);
  if (location == nullptr) return false;
  const auto origin = HttpOrigin(location);
  if (!origin) return false;
  // With kMaxRedirects at 10, ten redirects are followed, and the redirect that answers the tenth
  // one ends the chain.
  if (redirects_ == kMaxRedirects) {
    outcome_ = {ChainEnd::kTooManyRedirects, CURLE_OK, redirects_};
    return false;
  }
  ++redirects_;
  hop_.number = redirects_;
  hop_.url = location;
  hop_.origin = *origin;
  hop_.firstOrigin = *origin == first_.origin;
  hop_.callersCredentials =
      hop_.firstOrigin ||
      (origin->scheme == "https" && SameRegistrableDomain(first_.origin.host, origin->host));
  AdjustMethod(hop_, status);
  return Ready();
}

ChainOutcome PerformChain(CURL* easy, TransferState& state, const Hop& first, bool follow,
                          const std::function<bool(const Hop&)>& configure,
                          TransferEngine* engine) {
  RedirectChain chain(easy, state, first, follow, configure);
  if (chain.Begin()) {
    while (chain.Continue(PerformTransfer(easy, engine))) {
    }
  }
  return chain.Outcome();
}

}  // namespace tessaly
