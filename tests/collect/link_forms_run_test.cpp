#include <string>
#include <vector>

#include "collect/cookie_file.h"
#include "marketplace_run_fixture.h"
#include "support/product_factory.h"
#include "support/scoped_language.h"

// Whole runs over the links sellers paste today: ids of every length, the phone
// detail address, the phone app's share links, and lines that name no product.
namespace tessaly::testing {
namespace {

class LinkFormsRunTest : public MarketplaceRunTest {
 protected:
  // The log's words are the user's; these tests read the Chinese ones.
  const ScopedLanguage language_{true};
};

FixtureProduct Product(const std::string& id) {
  return MakeProduct(id, {.title = "商品" + id, .price = "5.00", .gallery = 1});
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(LinkFormsRunTest, EveryFormCollectsItsProductAndLinksWithoutOneAreNamed) {
  const std::vector<std::string> ids = {"1007511748868", "41537815714", "630000000021",
                                        "630000000022", "630000000023"};
  for (const std::string& id : ids) marketplace_.AddProduct(Product(id));
  marketplace_.AddShareLink("Redirected1", ids[3], false);
  marketplace_.AddShareLink("ByScript2", ids[4], true);
  ASSERT_TRUE(WriteCookieFile(context_, "cna=abc; _tb_token_=x1"));
  window_.links =
      "https://detail.1688.com/offer/1007511748868.html?spm=a2615\n"
      "https://detail.1688.com/offer/41537815714.html\n"
      "https://detail.1688.com/offer/12345.html\n"
      "https://detail.m.1688.com/page/index.html?offerId=630000000021&spm=b\n"
      "【阿里巴巴】商品 复制￥Ab12￥打开手机阿里查看：" +
      FixtureMarketplace::ShareLink("Redirected1") + "\n" + FixtureMarketplace::ShareLink("Gone3") +
      "\n" + FixtureMarketplace::ShareLink("ByScript2") + "\n";

  EXPECT_EQ(Run(), RunEnd::kFinished);

  // The desktop page of each product, at its whole id, in the box's order.
  std::vector<std::string> pages;
  for (const std::string& id : ids) pages.push_back("/offer/" + id + ".html");
  EXPECT_EQ(marketplace_.PathsRequested(hosts::kProductHost), pages);
  for (const std::string& id : ids) {
    EXPECT_EQ(Read("阿里巴巴/商品" + id + "/" + id + ".txt"),
              InfoFile(id, "商品" + id, "", "5.00"));
  }
  EXPECT_EQ(window_.Statuses()[1], "共检测到 6 个宝贝，正在下载第 1 个");
  // Share links are the seller's to share, not their session's.
  int shareRequests = 0;
  for (const RecordedRequest& request : marketplace_.Requests()) {
    if (request.host != FixtureMarketplace::kShareHost) continue;
    ++shareRequests;
    EXPECT_EQ(request.headers.count("Cookie"), 0u) << request.path;
  }
  EXPECT_EQ(shareRequests, 3);

  const std::string log = Read("采集日志.txt");
  EXPECT_TRUE(Contains(log, "链接中没有找到宝贝ID：https://detail.1688.com/offer/12345.html"))
      << log;
  EXPECT_TRUE(Contains(log, "分享链接未能解析：https://qr.1688.com/s/Gone3")) << log;
  const std::vector<std::string> boxes = window_.EventsOf("message:");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(Contains(boxes[0], "链接中没有找到宝贝ID：https://detail.1688.com/offer/12345.html"));
  EXPECT_TRUE(Contains(boxes[0], "分享链接未能解析：https://qr.1688.com/s/Gone3"));
}

TEST_F(LinkFormsRunTest, LinesWithoutAProductAloneAreNamedAndNoProductIsFound) {
  window_.links = "https://detail.1688.com/offer/41537815714123456789.html\n";

  EXPECT_EQ(Run(), RunEnd::kNoProductId);

  EXPECT_EQ(window_.Statuses().back(), "未检测到宝贝ID");
  EXPECT_TRUE(Contains(Read("采集日志.txt"),
                       "链接中没有找到宝贝ID：https://detail.1688.com/offer/"
                       "41537815714123456789.html"));
  EXPECT_EQ(window_.EventsOf("message:").size(), 1u);
}

}  // namespace
}  // namespace tessaly::testing
