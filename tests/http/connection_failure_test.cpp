/*
 * Checks two predicates on a TryOutcome. FailedAtConnection holds only for the table's tries that
 * never reached a server. ServerAnswered holds when any response or redirect came back. The first
 * test drives them with outcomes built by Failed and Answered. The second makes real requests
 * through HttpRequest to local servers: one that refuses, one that speaks no TLS, one that hangs
 * up, one that answers 503 and one that redirects to the refusing port. This confirms that real
 * outcomes carry the fields the hand-built table relies on.
 */
#include "http/connection_failure.h"

#include <string>

#include <gtest/gtest.h>

#include "http/http_request.h"
#include "support/raw_server.h"

namespace tessaly::testing {
namespace {

using Abort = TransferState::Abort;

// Builds a failed transfer with the given curl code, whether a connection was made, and how many
// redirects had already been followed.
TryOutcome Failed(CURLcode code, bool connected = false, int redirects = 0) {
  TryOutcome outcome;
  outcome.chain = {ChainEnd::kTransferFailed, code, redirects};
  outcome.connected = connected;
  return outcome;
}

// Builds a try that got headers and a status. With cutOff the transfer still ends failed with
// CURLE_PARTIAL_FILE, as when a body is cut short.
TryOutcome Answered(long status, bool cutOff = false) {
  TryOutcome outcome;
  outcome.chain = {cutOff ? ChainEnd::kTransferFailed : ChainEnd::kResponse,
                   cutOff ? CURLE_PARTIAL_FILE : CURLE_OK, 0};
  outcome.connected = true;
  outcome.haveHeaders = true;
  outcome.httpStatus = status;
  return outcome;
}

TEST(ConnectionFailureTest, OnlyATryThatNeverReachedAServerFailedAtTheConnection) {
  struct Case {
    const char* name;
    TryOutcome outcome;
    bool at_connection;
    bool answered;
  };
  // An idle abort after connecting and a stop both end with CURLE_ABORTED_BY_CALLBACK, and only
  // the abort field tells them apart. Neither counts as a connection failure or an answer.
  TryOutcome idle = Failed(CURLE_ABORTED_BY_CALLBACK, true);
  idle.abort = Abort::kIdle;
  TryOutcome stopped = Failed(CURLE_ABORTED_BY_CALLBACK);
  stopped.abort = Abort::kStop;
  TryOutcome too_many = Answered(302);
  // Reaching kMaxRedirects counts as answered, although the chain ended without a final response.
  too_many.chain = {ChainEnd::kTooManyRedirects, CURLE_OK, kMaxRedirects};
  const Case cases[] = {
      {"name does not resolve", Failed(CURLE_COULDNT_RESOLVE_HOST), true, false},
      {"proxy name does not resolve", Failed(CURLE_COULDNT_RESOLVE_PROXY), true, false},
      {"connection refused", Failed(CURLE_COULDNT_CONNECT), true, false},
      {"connect time-out", Failed(CURLE_OPERATION_TIMEDOUT), true, false},
      {"TLS handshake failed or timed out", Failed(CURLE_SSL_CONNECT_ERROR), true, false},
      // A server answered, with a certificate this program does not trust.
      {"certificate not trusted", Failed(CURLE_PEER_FAILED_VERIFICATION), false, false},
      // Connected: the network is there, the server went quiet or hung up.
      {"reset after connecting", Failed(CURLE_RECV_ERROR, true), false, false},
      {"empty reply", Failed(CURLE_GOT_NOTHING, true), false, false},
      {"silent after connecting", idle, false, false},
      {"stopped", stopped, false, false},
      {"address refused before connecting", Failed(CURLE_URL_MALFORMAT), false, false},
      // An answer of any kind.
      {"200", Answered(200), false, true},
      {"503", Answered(503), false, true},
      {"404", Answered(404), false, true},
      {"body cut off", Answered(200, true), false, true},
      {"too many redirects", too_many, false, true},
      // A redirect came back before the next host refused: the network is there.
      {"refused after a redirect", Failed(CURLE_COULDNT_CONNECT, false, 1), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FailedAtConnection(c.outcome), c.at_connection);
    EXPECT_EQ(ServerAnswered(c.outcome), c.answered);
  }
}

// The outcome of a real try has what the table above assumes.
TEST(ConnectionFailureTest, RealTriesAreToldApart) {
  // A port that accepts nothing. It is used directly and as the redirect target.
  const RefusingPort refusing;
  const std::string refused = "http://127.0.0.1:" + std::to_string(refusing.Port()) + "/p";
  RawServer no_tls([](RawConnection& connection) {
    // Writes without reading the request and closes, so an https client receives plain text where
    // the handshake should be.
    connection.Write("no TLS here\r\n\r\n");
    connection.Close();
  });
  RawServer hangs_up([](RawConnection& connection) {
    // Reads the request and closes without writing, so the try is connected but unanswered.
    connection.ReadRequest();
    connection.Close();
  });
  RawServer busy([](RawConnection& connection) {
    connection.ReadRequest();
    connection.Write("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n");
  });
  // Captures refused by reference, which stays valid because refused outlives the server.
  RawServer redirects([&refused](RawConnection& connection) {
    connection.ReadRequest();
    connection.Write("HTTP/1.1 302 Found\r\nLocation: " + refused +
                     "\r\nContent-Length: 0\r\n\r\n");
  });
  struct Case {
    std::string name;
    std::string url;
    bool at_connection;
    bool answered;
  };
  const Case cases[] = {
      {"refused", refused, true, false},
      {"TLS handshake fails", "https://127.0.0.1:" + std::to_string(no_tls.Port()) + "/p", true,
       false},
      {"hangs up after the request", hangs_up.Url(), false, false},
      {"503", busy.Url(), false, true},
      {"redirected to a refused port", redirects.Url(), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TryOutcome outcome =
        HttpRequest(c.url, HttpRequestOptions{}).outcome.value_or(TryOutcome{});
    EXPECT_EQ(FailedAtConnection(outcome), c.at_connection);
    EXPECT_EQ(ServerAnswered(outcome), c.answered);
  }
}

}  // namespace
}  // namespace tessaly::testing
