/*
 * Runs a whole collection against the fixture marketplace while changing the remote version text,
 * and checks the gate at the start of a run. A version not above 1 lets the run fetch its one
 * product. A higher version shows an update message and then opens the release page. An
 * unreachable version endpoint ends the run with a network message. Each ending is checked through
 * the window's recorded events, the requests the fixture server saw and the tree of the run
 * folder.
 */
#include <string>
#include <vector>

#include "collect/addresses.h"
#include "marketplace_run_fixture.h"
#include "support/product_factory.h"

namespace tessaly::testing {
namespace {

class VersionGateTest : public MarketplaceRunTest {
 protected:
  // Every test starts with this single product pasted as the only link.
  VersionGateTest() {
    FixtureProduct product = MakeProduct("111111111111", {.title = "连衣裙"});
    marketplace_.AddProduct(product);
    PasteLinks({product.id});
    // As the start button leaves it.
    window_.SetStartEnabled(false);
  }

  // Everything after the run's first status, except the box reads.
  std::vector<std::string> EventsAfterStart() const {
    std::vector<std::string> events;
    for (const std::string& event : window_.Events()) {
      if (event.rfind("read:", 0) == 0 || event.rfind("image:", 0) == 0) continue;
      events.push_back(event);
    }
    // Drops the first two events left after filtering, which the newer-version test shows are the
    // disabling of the start button and the first status. At least two events must remain.
    return std::vector<std::string>(events.begin() + 2, events.end());
  }
};

TEST_F(VersionGateTest, RemoteVersionNotAboveOneLetsTheRunGoOn) {
  // A trailing CR LF is tolerated, and text that is not a number or is negative is not taken as
  // newer. Each of these lets the run reach the product page.
  for (const char* version : {"1", "0", "1\r\n", "not a number", "-5"}) {
    SCOPED_TRACE(version);
    marketplace_.SetVersionText(version);
    // Cleared on each pass, so the product-page paths compared below hold only this pass's
    // request.
    marketplace_.Server().ClearRequests();

    EXPECT_EQ(Run(), RunEnd::kFinished);
    EXPECT_EQ(marketplace_.PathsRequested(hosts::kProductHost),
              std::vector<std::string>{"/offer/111111111111.html"});
  }
  for (const std::string& event : window_.Events()) {
    EXPECT_EQ(event.rfind("message:", 0), std::string::npos) << event;
  }
}

TEST_F(VersionGateTest, NewerVersionRecommendsTheUpdateThenOpensTheReleasePage) {
  const std::string release = GbkToUtf8(ReleasePageAddress());
  ASSERT_EQ(release, std::string("https://") + hosts::kWebHost + "/archives/311");
  for (const char* version : {"2", "2\r\n", "10"}) {
    SCOPED_TRACE(version);
    marketplace_.SetVersionText(version);
    // A fresh window for each pass, so its events hold only this run. It takes the fixture
    // window's links, and its start button is left disabled as a start leaves it.
    FakeWindow window;
    window.links = window_.links;
    window.SetStartEnabled(false);

    EXPECT_EQ(RunInWindow(context_, window), RunEnd::kVersionGate);

    EXPECT_EQ(window.Events(), (std::vector<std::string>{
                                   "enabled:0",
                                   "status:程序启动......",
                                   "category",
                                   "message:|有新版本了，建议更新\r\n" + release,
                                   "url:" + release,
                               }));
    // The gate ends the run with the start button still disabled.
    EXPECT_FALSE(window.start_enabled());
  }
  // Across all three passes, no product page was asked for and nothing was written to the run
  // folder.
  EXPECT_TRUE(marketplace_.PathsRequested(hosts::kProductHost).empty());
  EXPECT_EQ(Tree(), "");
}

TEST_F(VersionGateTest, UnreachableEndpointReportsTheNetworkAndEndsTheRun) {
  marketplace_.SetVersionReachable(false);

  EXPECT_EQ(Run(), RunEnd::kVersionGate);

  EXPECT_EQ(EventsAfterStart(),
            (std::vector<std::string>{"category", "message:|网络似乎有问题！"}));
  EXPECT_EQ(window_.Statuses(), std::vector<std::string>{"程序启动......"});
  EXPECT_FALSE(window_.start_enabled());
  // The refused connection never reached the server; nothing else was asked for.
  EXPECT_TRUE(marketplace_.Requests().empty());
  EXPECT_EQ(Tree(), "");

  // With the endpoint reachable again, the same fixture finishes a run.
  marketplace_.SetVersionReachable(true);
  EXPECT_EQ(Run(), RunEnd::kFinished);
}

}  // namespace
}  // namespace tessaly::testing
