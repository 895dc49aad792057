// A build without an update channel, as the default configure and every build a
// user gets make it, against a marketplace whose version text would stop the run.
#include <string>
#include <vector>

#include "base/file_primitives.h"
#include "collect/addresses.h"
#include "collect/marketplace_run_fixture.h"
#include "support/product_factory.h"

namespace tessaly::testing {
namespace {

class NoChannelRunTest : public MarketplaceRunTest {};

TEST_F(NoChannelRunTest, CollectsWithoutAskingAnyVersionHost) {
  ASSERT_FALSE(HasUpdateChannel());
  FixtureProduct product = MakeProduct("120000000001", {.title = "连衣裙", .gallery = 1});
  marketplace_.AddProduct(product);
  // A test build's version host would answer a newer version here.
  marketplace_.SetVersionText("2");
  PasteLinks({product.id});

  EXPECT_EQ(Run(), RunEnd::kFinished);

  for (const RecordedRequest& request : marketplace_.Requests()) {
    EXPECT_EQ(request.path.find("didud_uvadadu"), std::string::npos) << request.host;
  }
  EXPECT_TRUE(window_.EventsOf("message:").empty());
  EXPECT_TRUE(window_.EventsOf("url:").empty());
  EXPECT_EQ(window_.Statuses(),
            (std::vector<std::string>{"程序启动......", "共检测到 1 个宝贝，正在下载第 1 个",
                                      "下载完毕,点击查看！"}));
  EXPECT_EQ(Read("阿里巴巴/连衣裙/主图/1.jpg"),
            FixtureMarketplace::ImageBytes(product.gallery_images[0]));
}

TEST(NoChannelAddresses, TheTutorialIsTheGuideBesideTheProgram) {
  EXPECT_EQ(VersionTextAddress(), "");
  EXPECT_EQ(ReleasePageAddress(), "");
  const Text program = GetRunDirectory();
  EXPECT_EQ(TutorialAddress(program), FileAddress(GuidePath(program)));
  EXPECT_EQ(GuidePath(program), GetRunDirectory() + kPathSeparator + Utf8ToGbk("使用说明.html"));
}

}  // namespace
}  // namespace tessaly::testing
