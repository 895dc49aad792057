// Servers that misbehave on purpose, beyond the ordinary failures of the request
// routine's own tests: lengths that lie, header blocks that never end, responses
// smuggled behind a short body, a huge page, a certificate for another host. What
// must hold: every call ends within its time-out, gives what the routine promises
// (the body so far, or nothing), and never takes one response for another's.
#include <atomic>
#include <chrono>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "base/gbk.h"
#include "http/download_bytes.h"
#include "http/http_request.h"
#include "http/transfer_limits.h"
#include "support/bytes.h"
#include "support/fixture_server.h"
#include "support/raw_server.h"

namespace tessaly {
namespace {

using namespace std::chrono_literals;
using testing::FixtureServer;
using testing::RawConnection;
using testing::RawServer;
using testing::ToString;

using Clock = std::chrono::steady_clock;
using Script = std::function<void(RawConnection&)>;

struct Outcome {
  Text result;
  Text status;
  // The server held the connection for ten seconds after its script and the
  // request was still waiting: it did not end by itself.
  bool outwaited = false;
};

// One GET with a one-second time-out against `script`.
Outcome Request(const Script& script) {
  // Written by the server's connection handler while HttpRequest blocks this thread, and read here
  // afterwards, hence atomic.
  std::atomic<bool> held{false};
  // The script runs first, and then the handler holds the connection for ten seconds. A request
  // that waits for the server to close, rather than for its own one-second time-out, therefore
  // shows up as outwaited.
  RawServer raw([&script, &held](RawConnection& connection) {
    script(connection);
    held = connection.Sleep(10s);
  });
  Outcome outcome;
  const Response response = HttpRequest(raw.Url(), {.timeoutSeconds = 1});
  outcome.result = response.text;
  outcome.status = StatusText(response);
  outcome.outwaited = held;
  return outcome;
}

// Reads the request, writes the scripted bytes, then closes, so the client meets end of stream
// right after them.
void ReplyThenClose(RawConnection& connection, const std::string& bytes) {
  connection.ReadRequest();
  connection.Write(bytes);
  connection.Close();
}

TEST(HttpFaultTest, BrokenResponsesEndQuicklyWithTheBodySoFarOrNothing) {
  // One header line of 1,048,576 'f' bytes plus its name and line end, over a mebibyte. The
  // expected outcome is no text and the 712 status, not a page.
  const std::string hugeLine = "X-Filler: " + std::string(1 << 20, 'f') + "\r\n";
  const struct Case {
    const char* name;
    Script script;
    const char* result;
    const char* status;  // UTF-8
  } cases[] = {
      {"not HTTP at all", [](RawConnection& c) { ReplyThenClose(c, "HELLO THERE\r\n\r\n"); }, "",
       "712 服务器未响应!"},
      {"body longer than its Content-Length",
       [](RawConnection& c) {
         // Content-Length says 5, so only "first" is the body. The bytes after it, up to the
         // close, must not be appended.
         ReplyThenClose(c, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfirst and more");
       },
       "first", "200 OK"},
      {"negative Content-Length",
       [](RawConnection& c) {
         ReplyThenClose(c, "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nabc");
       },
       "", "712 服务器未响应!"},
      {"two Content-Lengths that disagree",
       [](RawConnection& c) {
         // Lengths 3 and 9, with the connection closed after three bytes: the request must give
         // exactly those three bytes and 200.
         ReplyThenClose(c, "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 9\r\n\r\nabc");
       },
       "abc", "200 OK"},
      {"chunked body cut inside a chunk",
       [](RawConnection& c) {
         // Chunk size 10 is hexadecimal, 16 bytes, but only 4 arrive before the close. Those four
         // are the body so far, with 200.
         ReplyThenClose(c, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n0123");
       },
       "0123", "200 OK"},
      {"a header line of a megabyte",
       [&hugeLine](RawConnection& c) {
         ReplyThenClose(c, "HTTP/1.1 200 OK\r\n" + hugeLine + "Content-Length: 2\r\n\r\nok");
       },
       "", "712 服务器未响应!"},
      {"header lines that never end",
       [](RawConnection& c) {
         c.ReadRequest();
         c.Write("HTTP/1.1 200 OK\r\n");
         // Sends 1000-byte header lines for up to three seconds, well past the one-second
         // time-out. It stops early once a write fails, meaning the client has stopped reading.
         const auto until = Clock::now() + 3s;
         while (Clock::now() < until &&
                c.Write("Set-Cookie: a=" + std::string(1000, 'c') + "\r\n")) {
         }
       },
       "", "712 服务器未响应!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = Request(c.script);
    EXPECT_EQ(outcome.result, c.result);
    // The case statuses are UTF-8 literals, so the reported status is converted from GBK before
    // comparing.
    EXPECT_EQ(GbkToUtf8(outcome.status), c.status);
    EXPECT_FALSE(outcome.outwaited);
  }
}

// Each response has five body bytes and then a second full response. The server answers every
// request on a connection until the client closes it or a write fails.
TEST(HttpFaultTest, BytesBeyondTheBodyNeverAnswerTheNextRequest) {
  // Every answer carries a second, unasked-for response behind its five bytes.
  const std::string answer =
      "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfirst"
      "HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\nsmuggled";
  RawServer raw([&answer](RawConnection& connection) {
    while (!connection.ReadRequest().empty()) {
      if (!connection.Write(answer)) return;
    }
  });
  // Three rounds of both routines. If the leftover bytes were ever read as the answer to a later
  // request, some round would give "smuggled" instead of "first".
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(HttpRequest(raw.Url(), {.timeoutSeconds = 1}).text, "first") << i;
    EXPECT_EQ(ToString(DownloadBytes(raw.Url())), "first") << i;
  }
}

TEST(HttpFaultTest, DownloadThatIsCutOrRedirectedForeverGivesNoPicture) {
  RawServer loop([](RawConnection& connection) {
    while (!connection.ReadRequest().empty()) {
      if (!connection.Write(
              "HTTP/1.1 302 Found\r\nLocation: /again\r\nContent-Length: 0\r\n\r\n")) {
        return;
      }
    }
  });
  // Starts at -1 so the check below proves the routine wrote 0, not that it left the value alone.
  int status = -1;
  EXPECT_TRUE(DownloadBytes(loop.Url(), &status).empty());
  EXPECT_EQ(status, 0);
  // The first request and ten redirects, then it gives up.
  EXPECT_EQ(loop.Requests().size(), 11u);
}

TEST(HttpFaultTest, TwentyMegabytePageAndPictureArriveWhole) {
  FixtureServer server;
  const TransferLimits limits = testing::LimitsFor(server);
  // 20u << 20 is 20,971,520 bytes: the GBK declaration followed by 'p' fill. The same string is
  // served both as page and as picture.
  std::string page = "<meta charset=\"gbk\">";
  page.resize(20u << 20, 'p');
  server.Handle("detail.1688.com", "/offer/big.html",
                [&page](const auto&, auto& response) { response.set_content(page, "text/html"); });
  server.Handle("cbu01.alicdn.com", "/big.jpg",
                [&page](const auto&, auto& response) { response.set_content(page, "image/jpeg"); });

  const auto start = Clock::now();
  const Response response =
      HttpRequest("https://detail.1688.com/offer/big.html", {.seams = limits.seams});
  const Text status = StatusText(response);
  const Text& text = response.text;
  int imageStatus = 0;
  const Bytes picture =
      DownloadBytes("https://cbu01.alicdn.com/big.jpg", &imageStatus, nullptr, limits);
  // The time covers both transfers and is only recorded as the test property "milliseconds", never
  // asserted.
  const auto took = Clock::now() - start;

  EXPECT_EQ(status, "200 OK");
  EXPECT_EQ(text.size(), page.size());
  // Using EXPECT_TRUE on == rather than EXPECT_EQ keeps a failure from printing twenty megabytes.
  EXPECT_TRUE(text == page);
  EXPECT_EQ(imageStatus, 200);
  EXPECT_EQ(picture.size(), page.size());
  ::testing::Test::RecordProperty(
      "milliseconds",
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
}

TEST(HttpFaultTest, CertificateOfAnotherHostIsRefusedBeforeAnythingIsSent) {
  FixtureServer server;
  const TransferLimits limits = testing::LimitsFor(server);
  server.Handle("evil.example", "/", [](const auto&, auto& response) {
    response.set_content("should never be read", "text/plain");
  });
  // The certificate offered is for another host, so the request must fail before sending: empty
  // text, kSend and the 711 status, with no request logged by the server.
  const Response response =
      HttpRequest("https://evil.example/", {.timeoutSeconds = 1, .seams = limits.seams});
  EXPECT_EQ(response.text, "");
  EXPECT_EQ(response.failure, RequestFailure::kSend);
  EXPECT_EQ(StatusText(response), "711 发送请求失败!"_gbk);
  EXPECT_TRUE(DownloadBytes("https://evil.example/", nullptr, nullptr, limits).empty());
  EXPECT_TRUE(server.Requests().empty());
}

TEST(HttpFaultTest, DownloadStalledMidBodyEndsAfterItsIdleLimit) {
  std::atomic<bool> stallEnded{false};
  RawServer raw([&stallEnded](RawConnection& connection) {
    connection.ReadRequest();
    // Declares 100 bytes but sends only the 7 of "partial", then holds the connection silent for
    // forty seconds.
    connection.Write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial");
    stallEnded = connection.Sleep(40s);
  });
  const auto start = Clock::now();
  int status = 0;
  // downloadIdleMs of 1000 must end the stalled download after about a second and still return the
  // seven bytes received.
  EXPECT_EQ(ToString(DownloadBytes(raw.Url(), &status, nullptr, {.downloadIdleMs = 1000})),
            "partial");
  const auto took = Clock::now() - start;
  EXPECT_GE(took, 1s);
  EXPECT_FALSE(stallEnded) << "the download waited for the server instead of its idle limit";
}

}  // namespace
}  // namespace tessaly
