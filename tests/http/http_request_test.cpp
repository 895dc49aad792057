/*
 * Covers HttpRequest in two forms: an options struct returning a Response, and a positional form
 * filling out-pointers. Fixture-server tests reach named hosts through ConnectionSeams. They check
 * methods, bodies, status text, cookie merging, redirect rules, forwarding of credentials,
 * certificate checks, address encoding, body caps and character-set decoding. Raw-server tests
 * compare the exact bytes on the wire and drive failure paths: refused or stalled connections,
 * bodies cut short, and header text that cannot be sent. Each failure kind has numbered GBK words,
 * which StatusText gives instead of the HTTP status line whenever no answer was received.
 */
#include "http/http_request.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

#include "base/gbk.h"
#include "http/transfer_limits.h"
#include "support/bytes.h"
#include "support/fixture_server.h"
#include "support/raw_server.h"
#include "support/wine.h"

namespace tessaly {
namespace {

using namespace std::chrono_literals;
using testing::FixtureServer;
using testing::RawConnection;
using testing::RawServer;
using testing::RecordedRequest;
using testing::RefusingPort;
using testing::ToString;

// An https page address. In the proxy test it makes the request go through a CONNECT tunnel rather
// than a plain proxied GET.
constexpr char kPage[] = "https://detail.1688.com/offer/1.html";

std::string Header(const RecordedRequest& request, const std::string& name) {
  const auto found = request.headers.find(name);
  return found == request.headers.end() ? "<none>" : found->second;
}

std::size_t HeaderCount(const RecordedRequest& request, const std::string& name) {
  return request.headers.count(name);
}

// All fixture replies in this file are sent as text/html.
void Reply(httplib::Response& response, const std::string& body) {
  response.set_content(body, "text/html");
}

class HttpRequestTest : public ::testing::Test {
 protected:
  // The request with the options given, led to the fixture server.
  Response Request(const Text& url, HttpRequestOptions options = {}) const {
    // seams_ is assigned last, overriding any seams a caller passed, so every call reaches the
    // fixture server. A test that edits seams_, as the certificate test clears caFile, changes
    // what its later calls use.
    options.seams = seams_;
    return HttpRequest(url, options);
  }

  FixtureServer server;
  // Initialised from server, which is declared just above and is therefore constructed first.
  ConnectionSeams seams_ = testing::SeamsFor(server);
};

// Numbers 0 to 7 give GET, POST, HEAD, PUT, OPTIONS, DELETE, TRACE and CONNECT. The out-of-range
// values -1 and 8 fall back to GET. Every case must still reach the handler once and come back
// "200 OK".
TEST_F(HttpRequestTest, SendsTheMethodOfItsNumber) {
  server.Handle("detail.1688.com", "/m", [](const auto&, auto& response) { Reply(response, "m"); });
  const std::pair<int, const char*> cases[] = {
      {-1, "GET"},    {0, "GET"},    {1, "POST"},  {2, "HEAD"},    {3, "PUT"},
      {4, "OPTIONS"}, {5, "DELETE"}, {6, "TRACE"}, {7, "CONNECT"}, {8, "GET"}};
  for (const auto& [number, name] : cases) {
    server.ClearRequests();
    const Response response =
        Request("https://detail.1688.com/m", {.method = number, .timeoutSeconds = 2});
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u) << number;
    EXPECT_EQ(requests[0].method, name) << number;
    EXPECT_EQ(StatusText(response), "200 OK") << number;
    EXPECT_EQ(response.status, 200) << number;
  }
}

// The body goes out byte for byte: the GBK text, "%20" and "+" are not re-encoded. POST gets a
// form content type added, while PUT gets no Content-Type at all.
TEST_F(HttpRequestTest, SendsTheBodyBytesExactly) {
  server.Handle("detail.1688.com", "/post",
                [](const auto&, auto& response) { Reply(response, ""); });
  const Text body = "name="_gbk + "价格"_gbk + "&x=%20+1";
  Request("https://detail.1688.com/post", {.method = 1, .body = body});
  Request("https://detail.1688.com/post", {.method = 3, .body = body});
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].body, body);
  EXPECT_EQ(Header(requests[0], "Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(requests[1].method, "PUT");
  EXPECT_EQ(requests[1].body, body);
  EXPECT_EQ(Header(requests[1], "Content-Type"), "<none>");
}

// A 404 or 500 is not a failure. failure stays kNone, answered and complete are true, finalAddress
// is the address asked for, and the raw header block starts with the status line and ends in a
// blank line.
TEST_F(HttpRequestTest, ReturnsBodyHeadersAndStatusOfAnyResponse) {
  server.Handle("detail.1688.com", "/ok",
                [](const auto&, auto& response) { Reply(response, "fine"); });
  server.Handle("detail.1688.com", "/boom", [](const auto&, auto& response) {
    response.status = 500;
    Reply(response, "broken");
  });
  struct Case {
    const char* url;
    int code;
    const char* status;
    const char* body;
  } cases[] = {{"https://detail.1688.com/ok", 200, "200 OK", "fine"},
               {"http://detail.1688.com/ok", 200, "200 OK", "fine"},
               {"https://detail.1688.com/missing", 404, "404 Not Found", "not found"},
               {"https://detail.1688.com/boom", 500, "500 Internal Server Error", "broken"}};
  for (const auto& c : cases) {
    const Response response = Request(c.url);
    EXPECT_EQ(response.text, c.body);
    EXPECT_EQ(response.failure, RequestFailure::kNone);
    EXPECT_TRUE(response.answered);
    EXPECT_TRUE(response.complete);
    EXPECT_EQ(response.status, c.code);
    EXPECT_EQ(StatusText(response), c.status);
    EXPECT_EQ(Text(response.body.begin(), response.body.end()), c.body);
    EXPECT_EQ(response.finalAddress, c.url);
    const Text& headers = response.headers;
    EXPECT_EQ(headers.rfind(std::string("HTTP/1.1 ") + c.status + "\r\n", 0), 0u) << headers;
    EXPECT_EQ(headers.substr(headers.size() - 4), "\r\n\r\n");
  }
}

// HEAD yields an empty text and counts as complete, even though the response announces a 5000-byte
// body.
TEST_F(HttpRequestTest, HeadDoesNotWaitForABody) {
  server.Handle("detail.1688.com", "/big",
                [](const auto&, auto& response) { Reply(response, std::string(5000, 'x')); });
  const Response response =
      Request("https://detail.1688.com/big", {.method = 2, .timeoutSeconds = 5});
  EXPECT_EQ(response.text, "");
  EXPECT_EQ(StatusText(response), "200 OK");
  // Waiting for the announced 5000 bytes would end in the time-out, cut off.
  EXPECT_TRUE(response.complete);
}

// Two Set-Cookie lines differing only in case are both collected. Both returned and merged cookies
// read "b=3; a=1", since c=deleted removes c and b=3 replaces b=2. The header text keeps the
// deletion under the single spelling "Set-Cookie".
TEST_F(HttpRequestTest, MergesCookiesTheServerSets) {
  server.Handle("detail.1688.com", "/login", [](const auto&, auto& response) {
    response.set_header("Set-Cookie", "b=3; Path=/");
    response.set_header("set-cookie", "c=deleted; Path=/");
    Reply(response, "in");
  });
  // A value pasted over several lines is sent and merged as one item per line.
  for (const char* pasted : {"a=1; b=2; c=4", "a=1\r\nb=2;\r\nc=4\r\n"}) {
    server.ClearRequests();
    const Text cookies = pasted;
    const Response response = Request("https://detail.1688.com/login", {.cookies = &cookies});
    EXPECT_EQ(response.returnedCookies, "b=3; a=1") << pasted;
    EXPECT_EQ(response.cookies, "b=3; a=1") << pasted;
    EXPECT_NE(response.headers.find("Set-Cookie: c=deleted"), Text::npos);
    EXPECT_EQ(response.headers.find("set-cookie"), Text::npos);
    ASSERT_EQ(server.Requests().size(), 1u) << pasted;
    EXPECT_EQ(Header(server.Requests()[0], "Cookie"), "a=1; b=2; c=4") << pasted;
  }
}

// When the redirect is followed, the Response describes the last hop only: no location, that hop's
// cookies (none here), and finalAddress naming it. With noRedirect the 302 itself comes back with
// its body, Location value and cookie.
TEST_F(HttpRequestTest, FollowsRedirectsUnlessTold) {
  server.Handle("detail.1688.com", "/start", [](const auto&, auto& response) {
    response.status = 302;
    response.set_header("Location", "/final");
    response.set_header("Set-Cookie", "hop=1");
    Reply(response, "moved");
  });
  server.Handle("detail.1688.com", "/final",
                [](const auto&, auto& response) { Reply(response, "arrived"); });

  const Response followed = Request("https://detail.1688.com/start");
  EXPECT_EQ(followed.text, "arrived");
  EXPECT_EQ(StatusText(followed), "200 OK");
  EXPECT_EQ(followed.headers.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
  EXPECT_EQ(followed.location, std::nullopt);
  EXPECT_EQ(followed.returnedCookies, "");  // the cookies of the final response only
  EXPECT_EQ(followed.finalAddress, "https://detail.1688.com/final");

  const Response stayed = Request("https://detail.1688.com/start", {.noRedirect = true});
  EXPECT_EQ(stayed.text, "moved");
  EXPECT_EQ(StatusText(stayed), "302 Found");
  EXPECT_EQ(stayed.status, 302);
  EXPECT_EQ(stayed.location, "/final");
  EXPECT_EQ(stayed.returnedCookies, "hop=1");
  EXPECT_EQ(stayed.finalAddress, "https://detail.1688.com/start");
}

// 303 turns POST and PUT into a GET without a body. 302 turns POST into GET but keeps PUT with its
// body. 307 keeps POST and its body.
TEST_F(HttpRequestTest, RedirectMethodsAndLimits) {
  server.Redirect("detail.1688.com", "/see-other", 303, "/echo");
  server.Redirect("detail.1688.com", "/found", 302, "/echo");
  server.Redirect("detail.1688.com", "/temporary", 307, "/echo");
  server.Redirect("detail.1688.com", "/loop", 302, "/loop");
  server.Handle("detail.1688.com", "/elsewhere", [](const auto&, auto& response) {
    response.status = 301;
    response.set_header("Location", "ftp://detail.1688.com/file");
    Reply(response, "gone");
  });
  server.Handle("detail.1688.com", "/echo", [](const auto& request, auto& response) {
    Reply(response, request.method + ":" + request.body);
  });

  EXPECT_EQ(Request("https://detail.1688.com/see-other", {.method = 1, .body = "k=v"}).text,
            "GET:");
  EXPECT_EQ(Request("https://detail.1688.com/see-other", {.method = 3, .body = "k=v"}).text,
            "GET:");
  EXPECT_EQ(Request("https://detail.1688.com/found", {.method = 1, .body = "k=v"}).text, "GET:");
  EXPECT_EQ(Request("https://detail.1688.com/found", {.method = 3, .body = "k=v"}).text, "PUT:k=v");
  EXPECT_EQ(Request("https://detail.1688.com/temporary", {.method = 1, .body = "k=v"}).text,
            "POST:k=v");

  // A redirect to itself ends, once the redirect limit is reached, as kNoResponse with an empty
  // text and the 712 words.
  const Response loop = Request("https://detail.1688.com/loop");
  EXPECT_EQ(loop.text, "");
  EXPECT_EQ(loop.failure, RequestFailure::kNoResponse);
  EXPECT_EQ(StatusText(loop), "712 服务器未响应!"_gbk);
  server.ClearRequests();
  // A redirect to an ftp address is not followed; the 301 and its own body are returned.
  const Response elsewhere = Request("https://detail.1688.com/elsewhere");
  EXPECT_EQ(elsewhere.text, "gone");
  EXPECT_EQ(StatusText(elsewhere), "301 Moved Permanently");
}

// A cookie set on a redirect hop is put ahead of the caller's cookies for the next hop of the same
// call, in a single Cookie header.
TEST_F(HttpRequestTest, CookiesTheServerSetsReachRedirectsOfTheSameCallOnly) {
  server.Handle("detail.1688.com", "/start", [](const auto&, auto& response) {
    response.status = 302;
    response.set_header("Location", "/final");
    response.set_header("Set-Cookie", "session=s1; Path=/");
  });
  server.Handle("detail.1688.com", "/final",
                [](const auto&, auto& response) { Reply(response, "ok"); });

  const Text cookies = "a=1";
  Request("https://detail.1688.com/start", {.cookies = &cookies});
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(Header(requests[0], "Cookie"), "a=1");
  EXPECT_EQ(HeaderCount(requests[1], "Cookie"), 1u);
  EXPECT_EQ(Header(requests[1], "Cookie"), "session=s1; a=1");

  // Without cookies there is no cookie engine; and nothing is left of the last call.
  server.ClearRequests();
  // A second call without cookies sends no Cookie on its redirect hop, so the session cookie from
  // the first call was not kept anywhere.
  Request("https://detail.1688.com/start");
  requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(Header(requests[1], "Cookie"), "<none>");
  server.ClearRequests();
  const Text empty;
  // An empty cookie string sends no Cookie header at all, not an empty one.
  Request("https://detail.1688.com/final", {.cookies = &empty});
  EXPECT_EQ(Header(server.Requests().at(0), "Cookie"), "<none>");
}

// The caller's cookie line and credentials follow a redirect over https within the
// first host's registrable domain, by the Public Suffix List, and nowhere else.
TEST_F(HttpRequestTest, CookieLineAndCredentialsStayWithinTheFirstSiteOverHttps) {
  // secondHopKeeps says whether the landing request should still carry both the Cookie and the
  // Authorization of the first request.
  struct Case {
    const char* from;
    const char* to;
    bool secondHopKeeps;
  } cases[] = {
      {"https://detail.1688.com", "https://detail.1688.com/landing", true},
      {"https://detail.1688.com", "https://login.1688.com/landing", true},
      {"https://detail.1688.com", "https://m.1688.com/landing", true},
      {"https://detail.1688.com", "https://1688.com/landing", true},
      {"https://detail.1688.com", "http://detail.1688.com/landing", false},
      {"https://detail.1688.com", "http://login.1688.com/landing", false},
      {"https://detail.1688.com", "https://1688.com.example/landing", false},
      {"https://detail.1688.com", "https://x1688.com/landing", false},
      {"https://detail.1688.com", "https://img.alicdn.com/landing", false},
      {"https://detail.1688.com", "https://com/landing", false},
      {"https://detail.1688.com", "https://com.cn/landing", false},
      // Under a public suffix of two labels, the neighbours are other sites.
      {"https://www.shop.com.cn", "https://m.shop.com.cn/landing", true},
      {"https://www.shop.com.cn", "https://other.com.cn/landing", false},
      // From plain http: up to https within the site, or back to the first origin.
      {"http://detail.1688.com", "https://login.1688.com/landing", true},
      {"http://detail.1688.com", "http://detail.1688.com/landing", true},
      {"http://detail.1688.com", "http://login.1688.com/landing", false},
  };
  // Credentials given as such, and an Authorization line of the caller's own.
  struct Credentials {
    // sent is the Authorization value expected on the first hop: a Basic value built from user and
    // password, or the caller's own header value unchanged.
    Text user, password, extraHeaders, sent;
  } credentials[] = {{"user", "pw", "", "Basic dXNlcjpwdw=="},
                     {"", "", "Authorization: Bearer token", "Bearer token"}};
  for (const auto& c : cases) {
    const std::string from = c.from;
    const std::string to = c.to;
    // Hosts are cut out of the addresses so the fixture can route them: from's host is everything
    // after "://", and to's host runs up to the next '/'.
    const std::size_t hostStart = to.find("://") + 3;
    server.Redirect(from.substr(from.find("://") + 3), "/start", 302, to);
    server.Handle(to.substr(hostStart, to.find('/', hostStart) - hostStart), "/landing",
                  [](const auto&, auto& response) { Reply(response, "landed"); });
    for (const auto& k : credentials) {
      server.ClearRequests();
      const Text cookies = "sid=secret";
      // Both credential styles are tried for each redirect case. The first hop must always carry
      // cookie and Authorization; the second hop carries them only when secondHopKeeps is true.
      const Response response = Request(from + "/start", {.cookies = &cookies,
                                                          .extraHeaders = k.extraHeaders,
                                                          .serverUser = k.user,
                                                          .serverPassword = k.password,
                                                          .timeoutSeconds = 2});
      EXPECT_EQ(response.text, "landed") << to << " " << StatusText(response);
      const auto requests = server.Requests();
      ASSERT_EQ(requests.size(), 2u) << to;
      EXPECT_EQ(Header(requests[0], "Cookie"), "sid=secret") << to;
      EXPECT_EQ(Header(requests[0], "Authorization"), k.sent) << to;
      EXPECT_EQ(Header(requests[1], "Cookie"), c.secondHopKeeps ? "sid=secret" : "<none>") << to;
      EXPECT_EQ(Header(requests[1], "Authorization"), c.secondHopKeeps ? k.sent : "<none>") << to;
    }
  }
}

// Basic credentials are added only when user and password are both non-empty. Either half alone
// sends no Authorization header.
TEST_F(HttpRequestTest, BasicCredentialsOnlyWhenBothHalvesAreGiven) {
  server.Handle("detail.1688.com", "/auth",
                [](const auto&, auto& response) { Reply(response, ""); });
  const std::pair<Text, Text> cases[] = {{"u", "p"}, {"u", ""}, {"", "p"}};
  for (const auto& [user, password] : cases) {
    server.ClearRequests();
    Request("https://detail.1688.com/auth", {.serverUser = user, .serverPassword = password});
    const bool both = !user.empty() && !password.empty();
    EXPECT_EQ(Header(server.Requests().at(0), "Authorization"), both ? "Basic dTpw" : "<none>");
  }
}

// Empty, scheme-less, non-http and host-less addresses are address failures; an unresolvable host
// counts as a send failure. In every case answered is false and the text, headers and body are
// empty.
TEST_F(HttpRequestTest, ReportsStatusAndResultsOnlyForAResponse) {
  struct Case {
    Text url;
    RequestFailure failure;
    const char* message;
  } cases[] = {
      {"", RequestFailure::kAddress, "701 解析URL地址失败!"},
      {"detail.1688.com/offer/1.html", RequestFailure::kAddress, "701 解析URL地址失败!"},
      {"ftp://detail.1688.com/x", RequestFailure::kAddress, "701 解析URL地址失败!"},
      {"http://", RequestFailure::kAddress, "701 解析URL地址失败!"},
      {"http://no-such-host.invalid:81/", RequestFailure::kSend, "711 发送请求失败!"},
  };
  for (const auto& c : cases) {
    const Response response = Request(c.url, {.timeoutSeconds = 1});
    EXPECT_EQ(response.failure, c.failure) << c.url;
    EXPECT_FALSE(response.answered) << c.url;
    EXPECT_EQ(StatusText(response), Utf8ToGbk(c.message)) << c.url;
    EXPECT_EQ(response.text, "");
    EXPECT_EQ(response.headers, "");
    EXPECT_TRUE(response.body.empty());

    // The positional form writes its status and leaves every other out-value alone.
    Text headers = "untouched", status, location = "untouched";
    Bytes bytes = {1};
    bool complete = true;
    // The positional form returns the text, empty here, and writes only the status. The values
    // placed beforehand in headers, location, bytes and complete show that nothing else is touched
    // on failure.
    EXPECT_EQ(HttpRequest(c.url, 0, {}, nullptr, nullptr, {}, &headers, false, {}, {}, {}, {}, {},
                          1, &location, &status, &bytes, true, &complete),
              "");
    EXPECT_EQ(status, Utf8ToGbk(c.message)) << c.url;
    EXPECT_EQ(headers, "untouched");
    EXPECT_EQ(location, "untouched");
    EXPECT_EQ(bytes, Bytes{1});
    EXPECT_TRUE(complete);
  }
}

// A port that refuses connections is reported as kSend, not as a connection or no-response
// failure.
TEST(HttpRequestFailureTest, RefusedConnectionIsASendFailure) {
  const RefusingPort refusing;
  const Response response = HttpRequest("http://127.0.0.1:" + std::to_string(refusing.Port()) + "/",
                                        {.timeoutSeconds = 1});
  EXPECT_EQ(response.failure, RequestFailure::kSend);
  EXPECT_EQ(StatusText(response), "711 发送请求失败!"_gbk);
}

// The request reached the server, but the connection closed before any status line came back, so
// it is kNoResponse.
TEST(HttpRequestFailureTest, ServerThatClosesWithoutAnswerIsNoResponse) {
  RawServer raw([](RawConnection& connection) {
    connection.ReadRequest();
    connection.Close();
  });
  const Response response = HttpRequest(raw.Url(), {.timeoutSeconds = 1});
  EXPECT_EQ(response.text, "");
  EXPECT_EQ(response.failure, RequestFailure::kNoResponse);
  EXPECT_EQ(StatusText(response), "712 服务器未响应!"_gbk);
}

TEST(HttpRequestFailureTest, StallBeforeTheHeadersTimesOutAsNoResponse) {
  std::atomic<bool> stallEnded{false};
  RawServer raw([&stallEnded](RawConnection& connection) {
    connection.ReadRequest();
    stallEnded = connection.Sleep(5000ms);
  });
  // The one-second time-out must end the wait. stallEnded is still false when checked, because the
  // server's five-second sleep has not finished.
  EXPECT_EQ(StatusText(HttpRequest(raw.Url(), {.timeoutSeconds = 1})), "712 服务器未响应!"_gbk);
  EXPECT_FALSE(stallEnded) << "the request waited for the server instead of its time-out";
}

// A request body the server stops taking in has not been sent; a body taken in
// whole and never answered is a server that does not respond.
TEST(HttpRequestFailureTest, StalledSendIsASendFailure) {
  // With a body of 32 << 20 bytes that is never read, the send cannot finish within the time-out
  // and gives 711. A 1000-byte body that is read but never answered gives 712.
  const struct {
    const char* name;
    std::size_t bodySize;
    bool serverReads;
    const char* message;
  } cases[] = {
      // Far more than the socket buffers of both ends hold.
      {"body never read", std::size_t{32} << 20, false, "711 发送请求失败!"},
      {"body read, no answer", 1000, true, "712 服务器未响应!"},
  };
  for (const auto& c : cases) {
    RawServer raw([&c](RawConnection& connection) {
      if (c.serverReads) connection.ReadRequest();
      connection.Sleep(5000ms);
    });
    const Response response =
        HttpRequest(raw.Url(), {.method = 1, .body = Text(c.bodySize, 'b'), .timeoutSeconds = 1});
    EXPECT_EQ(response.text, "") << c.name;
    EXPECT_EQ(StatusText(response), Utf8ToGbk(c.message)) << c.name;
  }
}

// Announces 100 bytes of body; the next test sends only 10 of them.
const char kCutHead[] = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n";

// Whether the server then closes or stalls, the 10 bytes are kept, failure is kRead, and answered
// is true while complete is false. StatusText shows the HTTP status rather than the read-failure
// words, because an answer had arrived.
TEST(HttpRequestFailureTest, BodyCutMidWayGivesThePartAndTheStatusText) {
  const struct {
    const char* name;
    std::function<void(RawConnection&)> rest;
  } cases[] = {{"closed", [](RawConnection& c) { c.Close(); }},
               {"stalled", [](RawConnection& c) { c.Sleep(5000ms); }}};
  for (const auto& c : cases) {
    std::atomic<bool> restEnded{false};
    RawServer raw([&c, &restEnded](RawConnection& connection) {
      connection.ReadRequest();
      connection.Write(std::string(kCutHead) + "0123456789");
      c.rest(connection);
      restEnded = true;
    });
    const Response response = HttpRequest(raw.Url(), {.timeoutSeconds = 1});
    EXPECT_EQ(response.text, "0123456789") << c.name;
    EXPECT_EQ(response.failure, RequestFailure::kRead) << c.name;
    EXPECT_TRUE(response.answered) << c.name;
    EXPECT_FALSE(response.complete) << c.name;
    EXPECT_EQ(StatusText(response), "200 OK") << c.name;
    EXPECT_EQ(response.body.size(), 10u) << c.name;
    EXPECT_EQ(response.headers, kCutHead) << c.name;
    if (c.name == std::string_view("stalled")) {
      EXPECT_FALSE(restEnded) << "the request waited for the server instead of its time-out";
    }
  }
}

// The 13 bytes take about 2.6 seconds in all, well over the one-second time-out. Each byte arrives
// within 200 ms, so the body is read to its end and marked complete.
TEST(HttpRequestFailureTest, SlowButSteadyBodyIsReadToItsEnd) {
  RawServer raw([](RawConnection& connection) {
    connection.ReadRequest();
    connection.Write("HTTP/1.1 200 OK\r\nContent-Length: 13\r\n\r\n");
    for (char c : std::string("slow but sure")) {
      connection.Sleep(200ms);
      connection.Write(std::string(1, c));
    }
  });
  const Response response = HttpRequest(raw.Url(), {.timeoutSeconds = 1});
  EXPECT_EQ(response.text, "slow but sure");
  EXPECT_EQ(StatusText(response), "200 OK");
  EXPECT_TRUE(response.complete);
}

// The expected order is the request line, Host, Content-Type for POST, then User-Agent, Accept,
// Accept-Encoding, Accept-Language, Cache-Control, Cookie and finally Content-Length. A caller's
// header replaces the default of the same name, and these go right after Host. Of two caller lines
// whose names differ only in case, only the later value, "x-test: 2", is sent.
TEST(HttpRequestWireTest, SendsExactlyTheComposedHeaderBlock) {
  RawServer raw([](RawConnection& connection) {
    while (!connection.ReadRequest().empty()) {
      connection.Write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    }
  });
  const std::string host = "Host: 127.0.0.1:" + std::to_string(raw.Port()) + "\r\n";
  const std::string defaults =
      "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n"
      "Accept: text/html, application/xhtml+xml, */*\r\n"
      "Accept-Encoding: gbk, GB2312\r\n"
      "Accept-Language: zh-cn\r\n";
  const Text cookies = "a=1";
  HttpRequest(raw.Url("/p?q=1"), {.cookies = &cookies});
  HttpRequest(raw.Url("/p"),
              {.method = 1, .body = "x=1", .extraHeaders = "content-type: text/plain"});
  // The caller's Accept replaces the default Accept, which therefore does not appear again among
  // the defaults.
  HttpRequest(raw.Url("/p"), {.extraHeaders = "X-Test: 1\r\nAccept: */*\r\nx-test: 2"});
  const auto requests = raw.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0], "GET /p?q=1 HTTP/1.1\r\n" + host + defaults +
                             "Cache-Control: no-cache\r\nCookie: a=1\r\n\r\n");
  EXPECT_EQ(requests[1], "POST /p HTTP/1.1\r\n" + host +
                             "Content-Type: application/x-www-form-urlencoded\r\n" + defaults +
                             "Cache-Control: no-cache\r\nContent-Length: 3\r\n\r\nx=1");
  EXPECT_EQ(requests[2],
            "GET /p HTTP/1.1\r\n" + host +
                "x-test: 2\r\nAccept: */*\r\n"
                "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; "
                "Trident/5.0)\r\nAccept-Encoding: gbk, GB2312\r\nAccept-Language: zh-cn\r\n"
                "Cache-Control: no-cache\r\n\r\n");
}

// The positional form, the routine's own shape, fills its out-values from the answer
// as it always has: the returned cookies added to what the variable held and merged
// into the caller's, which take the merged value too.
TEST(HttpRequestWireTest, PositionalFormFillsItsOutValuesFromTheAnswer) {
  RawServer raw([](RawConnection& connection) {
    connection.ReadRequest();
    connection.Write(
        "HTTP/1.1 302 Found\r\nset-cookie: b=3; Path=/\r\nLocation: /next\r\n"
        "Content-Length: 5\r\n\r\nmoved");
  });
  Text cookies = "a=1; b=2";
  Text returned = "old=0; ";
  Text headers, location, status;
  Bytes bytes;
  bool complete = false;
  TryOutcome outcome;
  // In this form the text, "moved", is the return value. status, location, headers, bytes and
  // complete are filled from the 302 answer, and the last pointer receives a TryOutcome with the
  // numeric status and the address of the request.
  EXPECT_EQ(HttpRequest(raw.Url("/start"), 0, {}, &cookies, &returned, {}, &headers, true, {}, {},
                        {}, {}, {}, 2, &location, &status, &bytes, true, &complete, &outcome),
            "moved");
  EXPECT_EQ(status, "302 Found");
  EXPECT_EQ(location, "/next");
  // returned gets "b=3; a=1" appended to its earlier "old=0; ", and cookies is then assigned that
  // whole string.
  EXPECT_EQ(returned, "old=0; b=3; a=1");
  EXPECT_EQ(cookies, returned);
  EXPECT_NE(headers.find("\r\nSet-Cookie: b=3; Path=/\r\n"), Text::npos) << headers;
  EXPECT_EQ(ToString(bytes), "moved");
  EXPECT_TRUE(complete);
  EXPECT_EQ(outcome.httpStatus, 302);
  EXPECT_EQ(outcome.finalAddress, raw.Url("/start"));
}

// Each failure has its numbered words, the status a person reads; none names a
// library the request does not use for what failed.
TEST(RequestFailureTest, EveryKindHasItsNumberedWords) {
  const std::pair<RequestFailure, const char*> cases[] = {
      {RequestFailure::kNone, ""},
      {RequestFailure::kAddress, "701 解析URL地址失败!"},
      {RequestFailure::kSession, "702 创建网络会话失败!"},
      {RequestFailure::kConnection, "703 设置网络连接失败!"},
      {RequestFailure::kRequest, "704 创建WinHttp请求失败!"},
      {RequestFailure::kTimeOut, "705 设置超时时间失败!"},
      {RequestFailure::kCredentials, "707 设置代理凭证失败!"},
      {RequestFailure::kCookies, "708 禁止自动设置Cookies失败!"},
      {RequestFailure::kRedirects, "709 重定向设置失败!"},
      {RequestFailure::kHeaders, "710 设置协议头失败!"},
      {RequestFailure::kSend, "711 发送请求失败!"},
      {RequestFailure::kNoResponse, "712 服务器未响应!"},
      {RequestFailure::kRead, "713 读取数据失败!"},
  };
  // FailureText and StatusText agree for every kind, and kNone gives an empty string. The words
  // are compared after conversion to GBK.
  for (const auto& [failure, words] : cases) {
    EXPECT_EQ(FailureText(failure), Utf8ToGbk(words)) << words;
    Response response;
    response.failure = failure;
    EXPECT_EQ(StatusText(response), Utf8ToGbk(words)) << words;
  }
}

// True when every CR of the bytes is followed by LF and every LF follows a CR.
bool OnlyCrLfLineBreaks(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // A CR at the very end of the bytes counts as bare.
    if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) return false;
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return false;
  }
  return true;
}

// Pasted cookie text is split at CR, LF or both. Items are trimmed, trailing ';' and blank items
// are dropped, and the rest are joined with "; " into one Cookie line. Text made only of line
// breaks sends no Cookie line. Something that looks like a header, "X-Other: y", stays inside the
// Cookie line and never starts a line of its own.
TEST(HttpRequestWireTest, PastedCookieLinesGoOutAsOneCookieLine) {
  RawServer raw([](RawConnection& connection) {
    while (!connection.ReadRequest().empty()) {
      connection.Write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    }
  });
  const std::pair<Text, const char*> cases[] = {
      {"a=1\r\nb=2\r\n", "\r\nCookie: a=1; b=2\r\n\r\n"},
      {"\r\n a=1;\n\nb=2\rc=3 ", "\r\nCookie: a=1; b=2; c=3\r\n\r\n"},
      {"a=1\nX-Other: y", "\r\nCookie: a=1; X-Other: y\r\n\r\n"},
      {"\r\n\r\n", "\r\nCache-Control: no-cache\r\n\r\n"},  // no Cookie line at all
  };
  for (const auto& [pasted, tail] : cases) {
    const Text cookies = pasted;
    const Response response = HttpRequest(raw.Url(), {.cookies = &cookies, .timeoutSeconds = 2});
    EXPECT_EQ(response.text, "ok") << pasted << StatusText(response);
  }
  const auto requests = raw.Requests();
  ASSERT_EQ(requests.size(), std::size(cases));
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const std::string& request = requests[i];
    EXPECT_TRUE(request.ends_with(cases[i].second)) << request;
    EXPECT_TRUE(OnlyCrLfLineBreaks(request)) << request;
    EXPECT_EQ(request.find("\nX-Other"), std::string::npos) << request;
  }
}

// Caller header text is refused with kHeaders in several cases: no colon, a bare CR or LF, a
// trailing line break, or a continuation line. The zero connection count shows the refusal happens
// before any connection is made.
TEST(HttpRequestWireTest, HeaderLinesThatWouldBreakOnTheWireAreRefused) {
  RawServer raw([](RawConnection& connection) { connection.ReadRequest(); });
  for (const char* extraHeaders : {"garbage", "X-A: 1\nX-B: 2", "X-A: 1\rX-B: 2", "X-A: 1\n",
                                   "Cookie: a=1\nb=2", "Cookie: a=1\r\n b=2", "X-A: 1\r"}) {
    const Text cookies = "c=3";
    const Response response = HttpRequest(
        raw.Url(), {.cookies = &cookies, .extraHeaders = extraHeaders, .timeoutSeconds = 1});
    EXPECT_EQ(response.text, "");
    EXPECT_EQ(response.failure, RequestFailure::kHeaders) << extraHeaders;
    EXPECT_EQ(StatusText(response), "710 设置协议头失败!"_gbk) << extraHeaders;
  }
  EXPECT_EQ(raw.Connections(), 0);
}

// A named proxy receives plain http requests in absolute form. Proxy-Authorization is sent when
// both proxy user and password are given, and omitted when the password is missing. An https
// address goes through a CONNECT to port 443.
TEST(HttpRequestProxyTest, NamedProxyIsUsedAsGivenAndTheEnvironmentNever) {
  RawServer proxy([](RawConnection& connection) {
    if (!connection.ReadRequest().empty()) {
      connection.Write("HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\nproxied");
    }
  });
  const Text address = "127.0.0.1:" + std::to_string(proxy.Port());
  EXPECT_EQ(
      HttpRequest("http://detail.1688.com/offer/1.html",
                  {.proxy = address, .proxyUser = "pu", .proxyPassword = "pp", .timeoutSeconds = 2})
          .text,
      "proxied");
  HttpRequest("http://detail.1688.com/offer/1.html",
              {.proxy = address, .proxyUser = "pu", .timeoutSeconds = 2});
  HttpRequest(kPage, {.proxy = address, .timeoutSeconds = 2});
  auto requests = proxy.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].rfind("GET http://detail.1688.com/offer/1.html HTTP/1.1\r\n", 0), 0u);
  EXPECT_NE(requests[0].find("\r\nProxy-Authorization: Basic cHU6cHA=\r\n"), std::string::npos);
  EXPECT_EQ(requests[1].find("Proxy-Authorization"), std::string::npos);
  EXPECT_EQ(requests[2].rfind("CONNECT detail.1688.com:443 HTTP/1.1\r\n", 0), 0u);

  // A proxy in the environment is never consulted.
  FixtureServer server;
  const ConnectionSeams seams = testing::SeamsFor(server);
  server.Handle("detail.1688.com", "/offer/1.html",
                [](const auto&, auto& response) { Reply(response, "direct"); });
  Text plain;
  Text secure;
  {
    // The variables are set only inside this block. Both requests still go straight to the fixture
    // server, and the proxy's request count stays at three.
    testing::ScopedEnv httpProxy("http_proxy", "http://" + address);
    testing::ScopedEnv httpsProxy("https_proxy", "http://" + address);
    plain = HttpRequest("http://detail.1688.com/offer/1.html", {.seams = seams}).text;
    secure = HttpRequest(kPage, {.seams = seams}).text;
  }
  EXPECT_EQ(plain, "direct");
  EXPECT_EQ(secure, "direct");
  EXPECT_EQ(proxy.Requests().size(), 3u);
}

// A certificate that does not match the host, or that no known authority signed, fails as a send
// failure.
TEST_F(HttpRequestTest, CertificatesAreAlwaysVerified) {
  server.Handle("detail.1688.com", "/tls",
                [](const auto&, auto& response) { Reply(response, "tls"); });
  // The fixture certificate does not name this host.
  EXPECT_EQ(StatusText(Request("https://example.org/tls", {.timeoutSeconds = 2})),
            "711 发送请求失败!"_gbk);
  if (testing::RunningUnderWine()) {
    GTEST_SKIP() << "Wine's Schannel accepts any certificate when no CA file is given; "
                    "Windows checks it against the system's store";
  }
  // Without the test authority the certificate is nobody's.
  seams_.caFile.clear();
  EXPECT_EQ(StatusText(Request("https://detail.1688.com/tls", {.timeoutSeconds = 2})),
            "711 发送请求失败!"_gbk);
  // Neither request reached the handler, because the TLS handshake failed before any request was
  // sent.
  EXPECT_TRUE(server.Requests().empty());
}

// The GBK address is re-encoded, so path and query go out as percent-encoded UTF-8, and the space
// in the query becomes %20.
TEST_F(HttpRequestTest, NonAsciiAddressesAreSentPercentEncoded) {
  server.Handle("detail.1688.com", "/搜索",
                [](const auto&, auto& response) { Reply(response, "found"); });
  EXPECT_EQ(Request("https://detail.1688.com/搜索?q=女装 夏"_gbk).text, "found");
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].path, "/%E6%90%9C%E7%B4%A2?q=%E5%A5%B3%E8%A3%85%20%E5%A4%8F");
}

// A 1000-byte cap on a 5000-byte body keeps the first 1000 bytes in both text and body. The
// response is marked incomplete, while StatusText stays "200 OK" rather than showing failure
// words.
TEST_F(HttpRequestTest, PageBodyIsCappedAndTreatedAsCutShort) {
  server.Handle("detail.1688.com", "/huge",
                [](const auto&, auto& response) { Reply(response, std::string(5000, 'h')); });
  const Response response = Request("https://detail.1688.com/huge", {.bodyCap = 1000});
  EXPECT_EQ(response.text, std::string(1000, 'h'));
  EXPECT_EQ(response.body.size(), 1000u);
  EXPECT_EQ(StatusText(response), "200 OK");
  EXPECT_FALSE(response.complete);
}

// The page declares UTF-8 in a meta tag. text is converted to GBK, while body keeps the bytes
// exactly as received.
TEST_F(HttpRequestTest, DecodesTheDeclaredCharacterSet) {
  const std::string page = "<meta charset=\"utf-8\"><b>货号：A1</b>";
  server.Handle("detail.1688.com", "/utf8",
                [&page](const auto&, auto& response) { Reply(response, page); });
  const Response response = Request("https://detail.1688.com/utf8");
  EXPECT_EQ(response.text, Utf8ToGbk(page));
  EXPECT_EQ(std::string(response.body.begin(), response.body.end()), page);
}

}  // namespace
}  // namespace tessaly
