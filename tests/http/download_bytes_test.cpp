/*
 * Exercises DownloadBytes, which fetches an address and returns its body as bytes. It runs against
 * an in-process fixture server and a raw socket server. The fixture tests route named hosts to
 * local handlers through transfer limits built for that server. They check status, the completion
 * flag, redirects, the body cap and refusal of unusable addresses. The raw-server tests inspect
 * the exact request bytes, connection reuse across calls, and what comes back when the server
 * closes mid-body. The status and completion out-pointers may be null, and the limits argument may
 * be omitted.
 */
#include "http/download_bytes.h"

#include <string>

#include <gtest/gtest.h>

#include "http/transfer_limits.h"
#include "support/bytes.h"
#include "support/fixture_server.h"
#include "support/raw_server.h"

namespace tessaly {
namespace {

using testing::FixtureServer;
using testing::RawConnection;
using testing::RawServer;
using testing::ToString;

// Each test gets a fresh server. limits_ is initialised from it, so server must stay declared
// first, since member order fixes initialisation order.
class DownloadBytesTest : public ::testing::Test {
 protected:
  FixtureServer server;
  const TransferLimits limits_ = testing::LimitsFor(server);
};

// The body comes back for every status, including the "not found" text the fixture gives for
// unhandled paths and a 500 page. complete is set to true once the whole body arrived.
TEST_F(DownloadBytesTest, ReturnsTheBodyWhateverTheStatus) {
  server.Handle("img.alicdn.com", "/a.jpg",
                [](const auto&, auto& response) { response.set_content("JPEG", "image/jpeg"); });
  server.Handle("img.alicdn.com", "/error", [](const auto&, auto& response) {
    response.status = 500;
    response.set_content("<html>oops</html>", "text/html");
  });
  const struct {
    const char* url;
    int status;
    const char* body;
  } cases[] = {{"https://img.alicdn.com/a.jpg", 200, "JPEG"},
               {"http://img.alicdn.com/a.jpg", 200, "JPEG"},
               {"https://img.alicdn.com/none.jpg", 404, "not found"},
               {"https://img.alicdn.com/error", 500, "<html>oops</html>"}};
  for (const auto& c : cases) {
    int status = -1;
    bool complete = false;
    EXPECT_EQ(ToString(DownloadBytes(c.url, &status, &complete, limits_)), c.body) << c.url;
    EXPECT_EQ(status, c.status) << c.url;
    EXPECT_TRUE(complete) << c.url;
  }
}

// A 301 is followed to another host. The first request carries the query but neither fragment, and
// no Cookie header is sent.
TEST_F(DownloadBytesTest, FollowsRedirectsAndNeverSendsTheFragment) {
  server.Redirect("img.alicdn.com", "/old.jpg", 301, "https://cbu01.alicdn.com/new.jpg?size=2");
  server.Handle("cbu01.alicdn.com", "/new.jpg",
                [](const auto&, auto& response) { response.set_content("NEW", "image/jpeg"); });
  int status = 0;
  EXPECT_EQ(ToString(DownloadBytes("https://img.alicdn.com/old.jpg?x=1#frag#more", &status, nullptr,
                                   limits_)),
            "NEW");
  EXPECT_EQ(status, 200);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].path, "/old.jpg?x=1");
  EXPECT_EQ(requests[1].host, "cbu01.alicdn.com");
  EXPECT_EQ(requests[1].path, "/new.jpg?size=2");
  EXPECT_EQ(requests[0].headers.count("Cookie"), 0u);
}

// Empty, non-http, scheme-less and unresolvable addresses all yield empty bytes. Status is set to
// 0, overwriting the -1 placed before the call.
TEST_F(DownloadBytesTest, OtherSchemesAndBadAddressesGiveNothing) {
  for (const char* address : {"", "ftp://img.alicdn.com/a.jpg", "img.alicdn.com/a.jpg", "#x",
                              "http://no-such-host.invalid:81/a.jpg"}) {
    int status = -1;
    EXPECT_TRUE(DownloadBytes(address, &status, nullptr, limits_).empty()) << address;
    EXPECT_EQ(status, 0) << address;
  }
}

// bodyCap truncates the result: a 4096-byte body with a cap of 1000 yields exactly 1000 bytes.
TEST_F(DownloadBytesTest, BodyIsCappedAtTheLimit) {
  server.Handle("img.alicdn.com", "/huge.jpg", [](const auto&, auto& response) {
    response.set_content(std::string(4096, 'i'), "image/jpeg");
  });
  TransferLimits capped = limits_;
  capped.bodyCap = 1000;
  const Bytes bytes = DownloadBytes("https://img.alicdn.com/huge.jpg", nullptr, nullptr, capped);
  EXPECT_EQ(bytes.size(), 1000u);
}

TEST(DownloadBytesWireTest, SendsHttp10WithTheAgentAndAcceptAll) {
  RawServer raw([](RawConnection& connection) {
    connection.ReadRequest();
    connection.Write("HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nraw");
  });
  const Bytes bytes = DownloadBytes(raw.Url("/p.jpg?q=1#top"));
  EXPECT_EQ(ToString(bytes), "raw");
  const auto requests = raw.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const std::string& request = requests[0];
  EXPECT_EQ(request.rfind("GET /p.jpg?q=1 HTTP/1.0\r\n", 0), 0u) << request;
  EXPECT_NE(request.find("\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n"),
            std::string::npos);
  EXPECT_NE(request.find("\r\nAccept: */*\r\n"), std::string::npos);
  for (const char* conditional : {"If-Modified-Since", "If-None-Match", "Cookie"}) {
    EXPECT_EQ(request.find(conditional), std::string::npos) << conditional;
  }
}

// The handler keeps answering on one accepted connection until it reads nothing. Three downloads
// served with a connection count of one show the connection is kept between calls.
TEST(DownloadBytesWireTest, DownloadsShareOneKeptConnection) {
  RawServer raw([](RawConnection& connection) {
    while (!connection.ReadRequest().empty()) {
      connection.Write("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nimg");
    }
  });
  const std::string base = raw.Url("/");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ToString(DownloadBytes(base + std::to_string(i))), "img");
  EXPECT_EQ(raw.Requests().size(), 3u);
  EXPECT_EQ(raw.Connections(), 1);
}

// The server announces 100 bytes, sends the 7 of "partial" and closes. Those 7 bytes are still
// returned, with status 200 and complete set to false.
TEST(DownloadBytesWireTest, ReadFailingPartWayKeepsTheBytesSoFar) {
  RawServer raw([](RawConnection& connection) {
    connection.ReadRequest();
    connection.Write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial");
    connection.Close();
  });
  int status = 0;
  bool complete = true;
  EXPECT_EQ(ToString(DownloadBytes(raw.Url("/"), &status, &complete)), "partial");
  EXPECT_EQ(status, 200);
  EXPECT_FALSE(complete);
}

}  // namespace
}  // namespace tessaly
