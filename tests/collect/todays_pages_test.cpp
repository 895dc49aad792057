// What a run does with the pages the marketplace serves today besides its products:
// the walls that send a visitor on or put a slider in the page's place, and pages
// that no reader understands.
#include <string>
#include <vector>

#include "base/file_primitives.h"
#include "collect/addresses.h"
#include "collect/failure_report.h"
#include "marketplace_run_fixture.h"
#include "support/product_factory.h"

namespace tessaly::testing {
namespace {

using TodaysPagesTest = MarketplaceRunTest;

constexpr char kBlocked[] = "111111111111";
constexpr char kNext[] = "222222222222";

FixtureProduct Next() { return MakeProduct(kNext, {.title = "下一个"}); }

struct WallCase {
  const char* name;
  std::string location;  // where the product page sends the visitor; empty: no redirect
  std::string page;      // what is served there (or as the page itself)
};

TEST_F(TodaysPagesTest, TodaysWallsStopTheRunWithTheBlockedProductsAddress) {
  const std::string slider =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>验证码拦截</title></head>"
      "<body><div id=\"nocaptcha\" class=\"nc-container\"></div><script>"
      "window._config_={action:'captcha',x5secdata:'xcZ1a'};</script></body></html>";
  const WallCase cases[] = {
      {"sent on to log in", "https://login.1688.com/member/signin.htm?Done=https%3A%2F%2F",
       "<html><body><form id=\"login\">请登录</form></body></html>"},
      {"sent on to a check page",
       "https://detail.1688.com/offer/_____tmd_____/punish?x5secdata=xcZ1a&x5step=1", slider},
      {"a slider in the page's place", "", slider},
  };
  for (const WallCase& c : cases) {
    SCOPED_TRACE(c.name);
    FixtureMarketplace marketplace;
    MarketplaceSeams seams(marketplace, context_);
    const std::string page = c.page;
    if (c.location.empty()) {
      marketplace.SetProductPage(kBlocked, page);
    } else {
      const std::string location = c.location;
      marketplace.Server().Handle(
          hosts::kProductHost, FixtureMarketplace::ProductPagePath(kBlocked),
          [location](const auto&, auto& response) { response.set_redirect(location, 302); });
      const std::string path = location.substr(location.find('/', 8));
      const std::string host = location.substr(8, location.find('/', 8) - 8);
      marketplace.Server().Handle(host, path.substr(0, path.find('?')),
                                  [page](const auto&, auto& response) {
                                    response.set_content(page, "text/html; charset=utf-8");
                                  });
    }
    marketplace.AddProduct(Next());
    FakeWindow window;
    window.links = FixtureMarketplace::ProductLink(kBlocked) + "\n" +
                   FixtureMarketplace::ProductLink(kNext) + "\n";
    context_.cookiePage.Set({});

    EXPECT_EQ(RunInWindow(context_, window), RunEnd::kAntiScraping);
    EXPECT_EQ(GbkToUtf8(context_.cookiePage.Get()), FixtureMarketplace::ProductLink(kBlocked));
    const std::vector<std::string> events = window.Events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.end()[-2], "enabled:1");
    EXPECT_EQ(events.back(), "settings");
    EXPECT_EQ(window.Statuses().back(), "遇到防采集，请更新cookies");
    EXPECT_EQ(Tree(), "");
    EXPECT_EQ(marketplace.PathsRequested(hosts::kProductHost).front(),
              FixtureMarketplace::ProductPagePath(kBlocked));
  }
}

// A page with its product is no wall for the check frame that today's pages carry
// for a background request of their own.
TEST_F(TodaysPagesTest, AProductWithACheckFrameIsCollected) {
  FixtureProduct product = Next();
  product.layout = PageLayout::kCurrent;
  std::string page = FixtureMarketplace::RenderPage(product);
  page.insert(page.rfind("</body>"),
              "<iframe src=\"https://g.alicdn.com/_____tmd_____/punish\"></iframe>"
              "<div id=\"nocaptcha\"></div>");
  marketplace_.SetProductPage(kNext, page);
  PasteLinks({kNext});

  EXPECT_EQ(Run(), RunEnd::kFinished);
  EXPECT_EQ(Read(std::string("阿里巴巴/下一个/") + kNext + ".txt"),
            InfoFile(kNext, "下一个", "", ""));
}

TEST_F(TodaysPagesTest, APageNoReaderUnderstandsIsKeptAsItCame) {
  // Bytes a conversion would change: GBK, a UTF-8 signature further on, a lone
  // high byte, CR LF.
  const std::string page = "\xEF\xBB\xBF<html><body>\r\n<div id=\"app\">" + Utf8ToGbk("新版页面") +
                           "\xFF</div><script>window.__STORE__={\"item\":1}</script></body></html>";
  marketplace_.SetProductPage(kBlocked, page);
  marketplace_.AddProduct(Next());
  PasteLinks({kBlocked, kNext});

  EXPECT_EQ(Run(), RunEnd::kFinished);

  const std::string kept = std::string("未识别页面/") + kBlocked + ".html";
  EXPECT_EQ(Read(kept), page);
  EXPECT_EQ(window_.EventsOf("page-untitled:"),
            std::vector<std::string>{"page-untitled:" + FixtureMarketplace::ProductLink(kBlocked) +
                                     "|" + run_directory_.path() + "/" + kept});
  // The log names the kept file for the seller to send.
  const std::string log = Read("采集日志.txt");
  EXPECT_NE(log.find(FixtureMarketplace::ProductLink(kBlocked)), std::string::npos) << log;
  EXPECT_NE(log.find(std::string(kBlocked) + ".html"), std::string::npos) << log;
  EXPECT_NE(log.find("未识别页面"), std::string::npos) << log;
  // The box counts it as a page that came but was not recognised, as the product list
  // does, not as one that did not come.
  const std::vector<std::string> boxes = window_.EventsOf("message:");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("message:提示|本次采集有 1 处没有完成：0 个页面未能获取，"
                           "1 个页面未能识别，0 张图片未能下载，0 个文件或文件夹未能写入。",
                           0),
            0u)
      << boxes[0];
  // The next product is collected as ever; only it is complete.
  EXPECT_EQ(RecordedProducts(), std::vector<std::string>{std::string(kNext) + "\t1111"});
}

TEST_F(TodaysPagesTest, APageThatCannotBeKeptIsToldAndTheRunGoesOn) {
  ASSERT_TRUE(
      WriteFileBytes(Utf8ToGbk(std::string(run_directory_.Join("未识别页面"))), Bytes{'x'}));
  marketplace_.SetProductPage(kBlocked, "<html><body>no product</body></html>");
  marketplace_.AddProduct(Next());
  PasteLinks({kBlocked, kNext});

  EXPECT_EQ(Run(), RunEnd::kFinished);

  EXPECT_EQ(Read("未识别页面"), "x");
  EXPECT_EQ(
      window_.EventsOf("page-untitled:"),
      std::vector<std::string>{"page-untitled:" + FixtureMarketplace::ProductLink(kBlocked) + "|"});
  const std::string log = Read("采集日志.txt");
  EXPECT_NE(log.find("未识别页面"), std::string::npos) << log;
  EXPECT_EQ(Read(std::string("阿里巴巴/下一个/") + kNext + ".txt"),
            InfoFile(kNext, "下一个", "", ""));
}

}  // namespace
}  // namespace tessaly::testing
