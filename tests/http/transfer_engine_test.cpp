/*
 * Tests TransferEngine's picture downloads against a fixture server. They cover several transfers
 * in flight up to the job count, retries of transient failures with an event each, ending on a
 * shared StopSignal, and page requests carried by a live engine. Each test submits with
 * SubmitPicture, which gives a Ticket, then blocks on WaitForPicture, optionally with a callback
 * receiving RetryEvents. A successful download carries a file that is placed in the folder by
 * calling Commit. The fixture owns the server, the limits that lead requests to it, a temporary
 * target folder and the stop the engines watch.
 */
#include "http/transfer_engine.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/gbk.h"
#include "base/stop_signal.h"
#include "http/http_request.h"
#include "support/fixture_server.h"
#include "support/temp_dir.h"

namespace tessaly::testing {
namespace {

const char kHost[] = "img.alicdn.com";

std::string Address(int n) { return "https://img.alicdn.com/p/" + std::to_string(n) + ".jpg"; }
std::string PathOf(int n) { return "/p/" + std::to_string(n) + ".jpg"; }
// A distinct body per picture of a little over 3000 bytes, so a mix-up between files shows in size
// or content.
std::string Picture(int n) { return "picture " + std::to_string(n) + std::string(3000, 'x'); }

class TransferEngineTest : public ::testing::Test {
 protected:
  // limits_ is already set from LimitsFor(server_) by its initialiser. This only lowers the retry
  // unit to 20 ms for every engine the tests build.
  TransferEngineTest() { limits_.retryUnitMs = 20; }

  Text Target(int n) const {
    return Utf8ToGbk(std::string(folder_.Join(std::to_string(n) + ".jpg")));
  }

  // Committed where it was a success; what the folder holds afterwards.
  static std::string Place(PictureDownload& download) {
    // Commit is reached only when a file exists, so a failed download reports "not placed" without
    // touching anything.
    return download.file && download.file->Commit() ? "placed" : "not placed";
  }

  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    // Sorted names of everything in the folder. An empty list means no download left any file
    // behind.
    for (const auto& entry : std::filesystem::directory_iterator(NativePath(folder_.path()))) {
      names.push_back(Utf8Path(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Declared before limits_, which is initialised from it. Members are built in declaration order.
  FixtureServer server_;
  TransferLimits limits_ = LimitsFor(server_);
  TempDir folder_;
  StopSignal stop_;  // the engines' stop, as a run's context holds it
};

TEST_F(TransferEngineTest, FetchesUpToJobsPicturesAtOnceAndStreamsEachIntoItsFile) {
  std::atomic<int> inFlight{0};
  std::atomic<int> most{0};
  for (int n = 1; n <= 12; ++n) {
    // Counts requests being served at once. The compare-exchange loop raises most to the new count
    // unless a larger one is already stored, and the 60 ms sleep keeps requests overlapping long
    // enough to be counted.
    server_.Handle(kHost, PathOf(n), [&, n](const auto&, auto& response) {
      const int now = ++inFlight;
      int seen = most.load();
      while (now > seen && !most.compare_exchange_weak(seen, now)) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      --inFlight;
      response.set_content(Picture(n), "image/jpeg");
    });
  }
  TransferEngine engine(4, 0, stop_, limits_);
  std::vector<TransferEngine::Ticket> tickets;
  // All twelve are submitted before the first wait, so the engine may run several together. most
  // between 2 and 4 shows both concurrency and its bound.
  for (int n = 1; n <= 12; ++n) tickets.push_back(engine.SubmitPicture(Address(n), Target(n)));
  for (int n = 1; n <= 12; ++n) {
    PictureDownload download = engine.WaitForPicture(tickets[n - 1], {});
    EXPECT_EQ(download.httpStatus, 200);
    EXPECT_TRUE(download.complete);
    EXPECT_EQ(download.bytes, static_cast<long long>(Picture(n).size()));
    EXPECT_EQ(Place(download), "placed");
    EXPECT_EQ(ReadNativeFile(folder_.Join(std::to_string(n) + ".jpg")), Picture(n));
  }
  EXPECT_GT(most.load(), 1);
  EXPECT_LE(most.load(), 4);
}

TEST_F(TransferEngineTest, TransientFailuresAreTriedAgainAndTold) {
  struct Case {
    const char* what;
    int failingTries;  // answered with the failure before the picture
    int status;        // of the failure
    int retries;       // the engine's
    int expectedStatus;
    int expectedRetries;  // of the outcome, and events told
    const char* told;     // what each retry says happened
  };
  // Worked case: five 503s against two retries give three tries, all 503, so the outcome is 503
  // with 2 retries and two events. A 404 is not retried even with three allowed.
  const Case cases[] = {
      {"503 twice, three retries", 2, 503, 3, 200, 2, "server busy (HTTP 503)"},
      {"429 with Retry-After", 1, 429, 3, 200, 1, "too many requests (HTTP 429)"},
      {"503 more often than retries", 5, 503, 2, 503, 2, "server busy (HTTP 503)"},
      {"no retries", 1, 500, 0, 500, 0, ""},
      {"404 is final", 1, 404, 3, 404, 0, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++n;
    std::atomic<int> asked{0};
    server_.Handle(kHost, PathOf(n), [&, n, c](const auto&, auto& response) {
      if (++asked <= c.failingTries) {
        response.status = c.status;
        if (c.status == 429) response.set_header("Retry-After", "1");
        response.set_content("<html>busy</html>", "text/html");
        return;
      }
      response.set_content(Picture(n), "image/jpeg");
    });
    TransferEngine engine(2, c.retries, stop_, limits_);
    std::vector<RetryEvent> events;
    PictureDownload download =
        engine.WaitForPicture(engine.SubmitPicture(Address(n), Target(n)),
                              [&events](const RetryEvent& event) { events.push_back(event); });

    EXPECT_EQ(download.httpStatus, c.expectedStatus);
    EXPECT_EQ(download.retries, c.expectedRetries);
    ASSERT_EQ(events.size(), static_cast<std::size_t>(c.expectedRetries));
    for (std::size_t i = 0; i < events.size(); ++i) {
      EXPECT_EQ(GbkToUtf8(events[i].address), Address(n));
      EXPECT_EQ(events[i].what, c.told);
      // The first try is no retry, so events number the coming try from 2. tries is the total, one
      // more than the retries.
      EXPECT_EQ(events[i].nextTry, static_cast<int>(i) + 2);
      EXPECT_EQ(events[i].tries, c.retries + 1);
    }
    // An error page is never a picture: only a success comes with a file.
    EXPECT_EQ(download.file != nullptr, c.expectedStatus == 200);
  }
  // Successful downloads here are never committed, so even their files must be gone from the
  // folder.
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{});
}

TEST_F(TransferEngineTest, AStopEndsStalledTransfersAndLeavesNoTemporaryFile) {
  server_.Handle(kHost, PathOf(1), [](const auto&, auto& response) {
    // Sends "part" at offset 0, then keeps returning true without writing, so the response never
    // finishes.
    response.set_chunked_content_provider("image/jpeg", [](std::size_t offset, auto& sink) {
      if (offset == 0) return sink.write("part", 4);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      return true;  // a server that never sends the rest
    });
  });
  TransferEngine engine(2, 3, stop_, limits_);
  const auto stalled = engine.SubmitPicture(Address(1), Target(1));
  // Requests the stop from another thread 300 ms in, while WaitForPicture is blocked on the
  // stalled transfer.
  std::thread stopper([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop_.Request();
  });
  PictureDownload download = engine.WaitForPicture(stalled, {});
  stopper.join();

  EXPECT_TRUE(download.stopped);
  EXPECT_EQ(download.file, nullptr);
  // Asked after the stop: ended at once.
  EXPECT_TRUE(engine.WaitForPicture(engine.SubmitPicture(Address(2), Target(2)), {}).stopped);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{});
}

// Two runs of one process each have their own stop: stopping one leaves the other's
// transfers going.
TEST_F(TransferEngineTest, AStopEndsOnlyTheEnginesThatShareIt) {
  server_.Handle(kHost, PathOf(1), [](const auto&, auto& response) {
    response.set_content(Picture(1), "image/jpeg");
  });
  StopSignal otherStop;
  TransferEngine stopped(2, 0, stop_, limits_);
  TransferEngine going(2, 0, otherStop, limits_);
  // The stop comes before any submission, so only the engine sharing stop_ reports stopped.
  stop_.Request();

  EXPECT_TRUE(stopped.WaitForPicture(stopped.SubmitPicture(Address(1), Target(1)), {}).stopped);
  PictureDownload download = going.WaitForPicture(going.SubmitPicture(Address(1), Target(2)), {});
  EXPECT_FALSE(download.stopped);
  EXPECT_EQ(Place(download), "placed");
  EXPECT_EQ(ReadNativeFile(folder_.Join("2.jpg")), Picture(1));
}

TEST_F(TransferEngineTest, PageRequestsGoThroughTheEngineWhileItLives) {
  server_.Handle("detail.1688.com", "/offer/1.html", [](const auto&, auto& response) {
    response.set_content("<html>page</html>", "text/html; charset=gbk");
  });
  TransferEngine engine(2, 0, stop_, limits_);
  const Response response = HttpRequest("https://detail.1688.com/offer/1.html",
                                        {.engine = &engine, .seams = SeamsFor(server_)});
  EXPECT_EQ(response.text, "<html>page</html>");
  EXPECT_EQ(StatusText(response), "200 OK");
  // The outcome is checked before it is dereferenced, and a 200 must not count as transient.
  ASSERT_TRUE(response.outcome);
  EXPECT_FALSE(IsTransient(*response.outcome));
}

}  // namespace
}  // namespace tessaly::testing
