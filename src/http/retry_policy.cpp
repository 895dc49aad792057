/*
 * Decides whether a finished try of a transfer is worth retrying, puts its failure into a few
 * words for a person, and works out the wait before the next try. DescribeTry condenses the
 * redirect chain's end and the transfer state into a TryOutcome; IsTransient and DescribeFailure
 * then read that outcome, and RetryWait uses its Retry-After text.
 */
#include "http/retry_policy.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>

#include "base/language.h"
#include "http/http_failures.h"

namespace tessaly {
namespace {

// Ceiling, in retry units, on any wait the server asks for.
constexpr long kRetryAfterCapUnits = 60;

bool IsTransientStatus(long status) {
  switch (status) {
    case 408:
    case 425:
    case 429:
    case 500:
    case 502:
    case 503:
    case 504:
      return true;
    default:
      return false;
  }
}

bool IsTransientCode(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return true;
    default:
      return false;
  }
}

// Seconds the server asked to wait; negative when it asked nothing usable.
double RetryAfterSeconds(const std::string& value) {
  if (value.empty()) return -1;
  // Delta-seconds form. More than six digits is taken as 1e6, which keeps strtod away from huge
  // values; the cap in RetryWait brings it down anyway.
  if (value.find_first_not_of("0123456789") == std::string::npos) {
    return value.size() > 6 ? 1e6 : std::strtod(value.c_str(), nullptr);
  }
  const time_t when = curl_getdate(value.c_str(), nullptr);
  if (when < 0) return -1;
  // A date already past gives 0: try again at once.
  return std::max(0.0, std::difftime(when, std::time(nullptr)));
}

}  // namespace

TryOutcome DescribeTry(const ChainOutcome& chain, const TransferState& state) {
  TryOutcome outcome;
  outcome.chain = chain;
  outcome.haveHeaders = state.finalHeaders;
  outcome.connected = state.connected;
  // The status is read only once final headers came; otherwise it stays 0, and the Retry-After
  // text stays empty.
  outcome.httpStatus = state.finalHeaders ? ResponseStatus(state) : 0;
  outcome.abort = state.abort;
  if (state.finalHeaders) outcome.retryAfter = HeaderValue(state.headerBlock, "Retry-After");
  return outcome;
}

bool IsTransient(const TryOutcome& outcome) {
  // An abort outweighs how the chain ended: a stall (kIdle) is retried, while a body over the cap
  // or a stop never is.
  switch (outcome.abort) {
    case TransferState::Abort::kIdle:
      return true;
    case TransferState::Abort::kCap:
    case TransferState::Abort::kStop:
      return false;
    case TransferState::Abort::kNone:
      break;
  }
  switch (outcome.chain.end) {
    case ChainEnd::kResponse:
      return IsTransientStatus(outcome.httpStatus);
    case ChainEnd::kTransferFailed:
      return IsTransientCode(outcome.chain.code);
    case ChainEnd::kTooManyRedirects:
    case ChainEnd::kNotConfigured:
      return false;
  }
  // Reached only for a ChainEnd value outside the cases above.
  return false;
}

std::string DescribeFailure(const TryOutcome& outcome) {
  if (outcome.abort == TransferState::Abort::kIdle) return InLanguage("time-out", "超时");
  if (outcome.chain.end == ChainEnd::kResponse) {
    return HttpStatusWords(static_cast<int>(outcome.httpStatus));
  }
  if (outcome.chain.end == ChainEnd::kTooManyRedirects)
    return InLanguage("too many redirects", "重定向次数过多");
  // Headers arrived, yet the chain did not end with a response: the body was cut off part-way.
  if (outcome.haveHeaders) return InLanguage("cut off", "内容不完整");
  switch (outcome.chain.code) {
    case CURLE_COULDNT_CONNECT:
      return InLanguage("connection failed", "连接失败");
    case CURLE_OPERATION_TIMEDOUT:
      return InLanguage("time-out", "超时");
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
      return InLanguage("connection reset", "连接被重置");
    case CURLE_COULDNT_RESOLVE_HOST:
      return InLanguage("host name not found", "找不到主机");
    case CURLE_PEER_FAILED_VERIFICATION:
      return InLanguage("certificate not trusted", "证书不受信任");
    default:
      // The library's own text, for the rare rest.
      return std::string(InLanguage("network error: ", "网络错误：")) +
             curl_easy_strerror(outcome.chain.code);
  }
}

long RetryUnitFrom(const char* setting) {
  if (setting == nullptr || *setting == '\0') return kDefaultRetryUnitMs;
  // Text that is not a number parses as 0 and falls back to the default, as does any value above
  // the default.
  const long unit = std::strtol(setting, nullptr, 10);
  return unit > 0 && unit <= kDefaultRetryUnitMs ? unit : kDefaultRetryUnitMs;
}

std::chrono::milliseconds RetryWait(int nextTry, const std::string& retryAfter, long unitMs,
                                    std::mt19937& random) {
  const double unit = static_cast<double>(unitMs > 0 ? unitMs : kDefaultRetryUnitMs);
  const double asked = RetryAfterSeconds(retryAfter);
  // Retry-After seconds are scaled by the unit: "120" with a 1000 ms unit is capped to 60 and
  // waits 60000 ms.
  if (asked >= 0) {
    return std::chrono::milliseconds(
        static_cast<long long>(std::min(asked, static_cast<double>(kRetryAfterCapUnits)) * unit));
  }
  // The exponent is clamped to 0..20 so the shift stays in range. Try 2 waits 1 unit and try 4
  // waits 4, each plus 0 to 50% jitter: with 1000 ms, try 4 waits 4000 to 6000 ms.
  const double base = unit * static_cast<double>(1LL << std::clamp(nextTry - 2, 0, 20));
  std::uniform_real_distribution<double> jitter(0.0, 0.5);
  return std::chrono::milliseconds(static_cast<long long>(base * (1.0 + jitter(random))));
}

}  // namespace tessaly
