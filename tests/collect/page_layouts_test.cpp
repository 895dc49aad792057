#include <string>
#include <utility>
#include <vector>

#include "marketplace_run_fixture.h"
#include "support/product_factory.h"

// The marketplace has served one product in four page layouts over the years; a run
// files the same folder tree, byte for byte, whichever layout it meets.
namespace tessaly::testing {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;  // path, bytes

// Between them: a GBK and a UTF-8 page, a "/" in a title and in an option name, an
// option without a picture, a price range, a product without item number or
// description, main videos, and description pictures in every form a document
// writes them.
FixtureProduct Shirt(PageLayout layout) {
  FixtureProduct product = MakeProduct("630000000001", {.title = "夏季新款/纯棉T恤",
                                                        .price = "12.50",
                                                        .itemNumber = "T-001",
                                                        .gallery = 2,
                                                        .description = 3,
                                                        .options = {"红色", "黑/白"}});
  product.layout = layout;
  // The option without a picture comes last: the classic reader pairs names with
  // pictures by position.
  product.skus.emplace_back("花色", "");
  product.video = FixtureMarketplace::MainVideo(product.id);
  return product;
}

FixtureProduct Cup(PageLayout layout) {
  FixtureProduct product = MakeProduct(
      "630000000002",
      {.title = "陶瓷茶杯 礼盒装", .price = "2.30-20.52", .gallery = 1, .options = {"米白色"}});
  product.layout = layout;
  product.charset = "utf-8";
  return product;
}

FixtureProduct Puzzle(PageLayout layout) {
  FixtureProduct product = MakeProduct("630000000003", {.title = "儿童益智木质拼图",
                                                        .price = "8.00",
                                                        .itemNumber = "PZ-9",
                                                        .gallery = 3,
                                                        .description = 1});
  product.layout = layout;
  product.video = FixtureMarketplace::MainVideo(product.id);
  return product;
}

class PageLayoutsTest : public MarketplaceRunTest,
                        public ::testing::WithParamInterface<PageLayout> {
 protected:
  static std::string Image(const std::string& address) {
    return FixtureMarketplace::ImageBytes(address);
  }
};

TEST_P(PageLayoutsTest, EveryLayoutFilesTheSameTreeByteForByte) {
  const FixtureProduct shirt = Shirt(GetParam());
  const FixtureProduct cup = Cup(GetParam());
  const FixtureProduct puzzle = Puzzle(GetParam());
  for (const FixtureProduct& product : {shirt, cup, puzzle}) marketplace_.AddProduct(product);
  PasteLinks({shirt.id, cup.id, puzzle.id});

  ASSERT_EQ(Run(), RunEnd::kFinished);

  // What the classic pages have always given.
  const std::string s = "阿里巴巴/夏季新款_纯棉T恤/";
  const std::string c = "阿里巴巴/陶瓷茶杯 礼盒装/";
  const std::string p = "阿里巴巴/儿童益智木质拼图/";
  const Files files = {
      {s + shirt.id + ".txt", InfoFile(shirt.id, "夏季新款_纯棉T恤", "T-001", "12.50")},
      {s + "主图/1.jpg", Image(shirt.gallery_images[0])},
      {s + "主图/2.jpg", Image(shirt.gallery_images[1])},
      {s + "详情图/1.jpg", Image(shirt.description_images[0])},
      {s + "详情图/2.jpg", Image(shirt.description_images[1])},
      {s + "详情图/3.jpg", Image(shirt.description_images[2])},
      {s + "SKU图/红色.jpg", Image(shirt.skus[0].second)},
      {s + "SKU图/黑_白.jpg", Image(shirt.skus[1].second)},
      {c + cup.id + ".txt", InfoFile(cup.id, "陶瓷茶杯 礼盒装", "", "2.30-20.52")},
      {c + "主图/1.jpg", Image(cup.gallery_images[0])},
      {c + "SKU图/米白色.jpg", Image(cup.skus[0].second)},
      {p + puzzle.id + ".txt", InfoFile(puzzle.id, "儿童益智木质拼图", "PZ-9", "8.00")},
      {p + "主图/1.jpg", Image(puzzle.gallery_images[0])},
      {p + "主图/2.jpg", Image(puzzle.gallery_images[1])},
      {p + "主图/3.jpg", Image(puzzle.gallery_images[2])},
      {p + "详情图/1.jpg", Image(puzzle.description_images[0])},
  };
  std::vector<std::string> lines = {"阿里巴巴/"};
  for (const std::string& folder : {s, c, p}) {
    for (const char* inner : {"", "主图/", "详情图/", "SKU图/"}) lines.push_back(folder + inner);
  }
  for (const auto& [path, bytes] : files) lines.push_back(FileLine(path, bytes));

  EXPECT_EQ(Tree(), TreeOf(lines));
  for (const auto& [path, bytes] : files) EXPECT_EQ(Read(path), bytes) << path;
}

INSTANTIATE_TEST_SUITE_P(Layouts, PageLayoutsTest,
                         ::testing::Values(PageLayout::kClassic, PageLayout::kCurrent,
                                           PageLayout::kModules, PageLayout::kPhone),
                         [](const ::testing::TestParamInfo<PageLayout>& info) {
                           switch (info.param) {
                             case PageLayout::kClassic:
                               return "Classic";
                             case PageLayout::kCurrent:
                               return "Current";
                             case PageLayout::kModules:
                               return "Modules";
                             case PageLayout::kPhone:
                               return "Phone";
                           }
                           return "Unknown";
                         });

}  // namespace
}  // namespace tessaly::testing
