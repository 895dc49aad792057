#include <string>
#include <vector>

#include "marketplace_run_fixture.h"
#include "support/product_factory.h"
#include "support/raw_server.h"

// A run that reaches no product page at all says at once that the network seems to
// be down, as the version gate does, instead of trying every link in turn; a run
// that has heard from the marketplace goes on when the network drops later.
namespace tessaly::testing {
namespace {

constexpr char kNoConnection[] = "711 发送请求失败!";

class NoNetworkTest : public MarketplaceRunTest {
 protected:
  NoNetworkTest() {
    PasteLinks(ids_);
    // The information file alone: no picture transfer runs beside the product pages,
    // so the test may point the connections elsewhere while the run goes on.
    for (bool& box : window_.ticked) box = false;
    window_.ticked[static_cast<int>(CheckBox::kProductInfo)] = true;
    window_.SetStartEnabled(false);  // as the start button leaves it
  }

  void Serve(const std::string& id) {
    FixtureProduct product = MakeProduct(id, {.title = "商品" + id});
    marketplace_.AddProduct(product);
  }

  static std::string Failed(const std::string& id, const std::string& status) {
    return "page-failed:" + FixtureMarketplace::ProductLink(id) + "|" + status;
  }

  // Stopped at the first page, as after the gate's network message, and the page
  // is in the run's log.
  void ExpectStoppedAtTheFirstPage(RunEnd end) {
    EXPECT_EQ(end, RunEnd::kVersionGate);
    EXPECT_EQ(window_.Statuses(),
              (std::vector<std::string>{"程序启动......", "共检测到 3 个宝贝，正在下载第 1 个",
                                        "程序启动......"}));
    EXPECT_EQ(window_.EventsOf("message:"), std::vector<std::string>{"message:|网络似乎有问题！"});
    // The button comes back once the box is closed: the links are still there for
    // when the network is.
    const std::vector<std::string> events = window_.Events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2], "message:|网络似乎有问题！");
    EXPECT_EQ(events.back(), "enabled:1");
    // No second page was asked for.
    EXPECT_EQ(window_.EventsOf("page-failed:"),
              std::vector<std::string>{Failed(ids_[0], kNoConnection)});
    EXPECT_TRUE(marketplace_.PathsRequested(hosts::kProductHost).empty());
    const std::string log = Read("采集日志.txt");
    EXPECT_NE(log.find(FixtureMarketplace::ProductLink(ids_[0])), std::string::npos) << log;
    EXPECT_EQ(log.find(FixtureMarketplace::ProductLink(ids_[1])), std::string::npos) << log;
    EXPECT_EQ(Tree(), "");
  }

  const std::vector<std::string> ids_ = {"620000000001", "620000000002", "620000000003"};
};

TEST_F(NoNetworkTest, AFirstProductPageWhoseConnectionIsRefusedStopsTheRun) {
  for (const std::string& id : ids_) Serve(id);
  marketplace_.SetProductPagesReachable(false);

  ExpectStoppedAtTheFirstPage(Run());
}

// A handshake that fails is no network either (a link that lets nothing through),
// and it is tried again first, as every connection that fails is.
TEST_F(NoNetworkTest, AFirstProductPageWhoseHandshakeFailsStopsTheRunAfterItsRetries) {
  for (const std::string& id : ids_) Serve(id);
  RawServer no_tls([](RawConnection& connection) {
    connection.Write("no TLS here\r\n\r\n");
    connection.Close();
  });
  context_.transfers.seams.connectTo = ConnectToEntries(
      std::string(hosts::kProductHost) + ":443:127.0.0.1:" + std::to_string(no_tls.Port()) + "," +
      marketplace_.ConnectToValue());

  ExpectStoppedAtTheFirstPage(Run());
  EXPECT_EQ(no_tls.Connections(), 1 + RunSettings{}.retries);
}

// Once a product page was answered, whatever the answer said (a product, a page
// that is gone), a refused connection is one failure among others.
TEST_F(NoNetworkTest, ANetworkThatGoesDownAfterAProductPageWasAnsweredLetsTheRunGoOn) {
  struct Case {
    const char* name;
    bool first_served;
    std::string first_failure;
  };
  for (const Case& c :
       {Case{"a product", true, ""}, Case{"not found", false, Failed(ids_[0], "404 Not Found")}}) {
    SCOPED_TRACE(c.name);
    FixtureMarketplace marketplace;
    const MarketplaceSeams seams(marketplace, context_);
    FakeWindow window;
    window.links = window_.links;
    for (bool& box : window.ticked) box = false;
    window.ticked[static_cast<int>(CheckBox::kProductInfo)] = true;
    FixtureProduct first = MakeProduct(ids_[0], {.title = "商品"});
    if (c.first_served) marketplace.AddProduct(first);
    // The network goes as soon as the first page has come.
    window.on_read_box = [&marketplace](CheckBox box) {
      if (box == CheckBox::kProductInfo) marketplace.SetProductPagesReachable(false);
    };

    EXPECT_EQ(RunInWindow(context_, window), RunEnd::kFinished);

    EXPECT_EQ(window.Statuses().back(), "下载完毕,点击查看！");
    std::vector<std::string> failed;
    if (!c.first_failure.empty()) failed.push_back(c.first_failure);
    failed.push_back(Failed(ids_[1], kNoConnection));
    failed.push_back(Failed(ids_[2], kNoConnection));
    EXPECT_EQ(window.EventsOf("page-failed:"), failed);
    const std::vector<std::string> messages = window.EventsOf("message:");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].starts_with("message:提示|")) << messages[0];
    EXPECT_TRUE(window.start_enabled());
  }
}

}  // namespace
}  // namespace tessaly::testing
