#include "http/connection_failure.h"

namespace tessaly {
namespace {

// What libcurl reports for a transfer that never had a connection to send on. The
// connect time-out bounds name resolution, connecting and the TLS handshake alone,
// so a time-out before the connection stood is one of these.
bool IsConnectionStageCode(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SSL_CONNECT_ERROR:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool ServerAnswered(const TryOutcome& outcome) {
  return outcome.haveHeaders || outcome.chain.redirects > 0;
}

bool FailedAtConnection(const TryOutcome& outcome) {
  return outcome.chain.end == ChainEnd::kTransferFailed &&
         outcome.abort == TransferState::Abort::kNone && !outcome.connected &&
         !ServerAnswered(outcome) && IsConnectionStageCode(outcome.chain.code);
}

bool HeardNothing(const TryOutcome& outcome) {
  if (outcome.chain.end != ChainEnd::kTransferFailed || ServerAnswered(outcome)) return false;
  if (outcome.abort == TransferState::Abort::kIdle) return true;
  return outcome.abort == TransferState::Abort::kNone && !outcome.connected &&
         outcome.chain.code == CURLE_OPERATION_TIMEDOUT;
}

}  // namespace tessaly
