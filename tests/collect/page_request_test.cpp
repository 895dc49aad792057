#include <string>
#include <vector>

#include "marketplace_run_fixture.h"
#include "support/product_factory.h"

namespace tessaly::testing {
namespace {

// The User-Agent lines the program sends by default: a page's, and a download's.
constexpr char kPageAgent[] =
    "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)";
constexpr char kDownloadAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr char kChrome[] =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/120.0.0.0 Safari/537.36";

class ProductPageAgentTest : public MarketplaceRunTest {
 protected:
  ProductPageAgentTest() {
    product_ = MakeProduct("630000000001", {.title = "浏览器", .gallery = 1, .description = 1});
    marketplace_.AddProduct(product_);
    PasteLinks({product_.id});
  }

  // The User-Agent lines of every request made for `address`, each request's joined by
  // "|" should it carry more than one.
  std::vector<std::string> Agents(const std::string& address) const {
    std::vector<std::string> agents;
    for (const RecordedRequest& request : marketplace_.Requests()) {
      if (request.scheme + "://" + request.host + request.path != address) continue;
      std::string lines;
      const auto [first, last] = request.headers.equal_range("User-Agent");
      for (auto it = first; it != last; ++it) lines += (lines.empty() ? "" : "|") + it->second;
      agents.push_back(lines);
    }
    return agents;
  }

  FixtureProduct product_;
};

TEST_F(ProductPageAgentTest, OnlyTheProductPageCarriesTheUserAgentOfTheSettings) {
  struct Case {
    std::string settings;
    std::string page_agent;
  };
  for (const Case& c :
       {Case{"", kPageAgent}, Case{"user_agent =\n", kPageAgent},
        Case{std::string("user_agent = ") + kChrome + "  ; Chrome 120\n", kChrome}}) {
    SCOPED_TRACE(c.settings);
    marketplace_.Server().ClearRequests();
    WriteNativeFile(run_directory_.Join("tessaly.ini"), "[collect]\n" + c.settings);

    ASSERT_EQ(RunInWindow(context_, window_), RunEnd::kFinished);

    EXPECT_TRUE(window_.EventsOf("message:").empty());
    EXPECT_EQ(Agents(FixtureMarketplace::ProductLink(product_.id)),
              std::vector<std::string>{c.page_agent});
    EXPECT_EQ(Agents(product_.gallery_images[0]), std::vector<std::string>{kDownloadAgent});
    EXPECT_EQ(Agents(FixtureMarketplace::DescriptionAddress(product_.id)),
              std::vector<std::string>{kPageAgent});
  }
}

// A CR ends the settings line, as LF and CR LF do: what follows it is a line of its
// own, which the app names as it names any unknown key, and never goes on the wire.
TEST_F(ProductPageAgentTest, AUserAgentLineEndsAtACarriageReturnAndTheRestStaysOffTheWire) {
  WriteNativeFile(run_directory_.Join("tessaly.ini"),
                  "[collect]\nuser_agent = Tessaly/1.0\rX-Injected: 1\n");

  ASSERT_EQ(RunInWindow(context_, window_), RunEnd::kFinished);

  const std::vector<std::string> messages = window_.EventsOf("message:");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("第 3 行的键 X-Injected: 1 不认识"), std::string::npos) << messages[0];
  EXPECT_EQ(Agents(FixtureMarketplace::ProductLink(product_.id)),
            std::vector<std::string>{"Tessaly/1.0"});
  for (const RecordedRequest& request : marketplace_.Requests()) {
    EXPECT_FALSE(request.headers.contains("X-Injected")) << request.host << request.path;
  }
}

}  // namespace
}  // namespace tessaly::testing
