/*
 * Checks the readers that pull a product's details out of a fetched page: title, item number and
 * price, the anti-scraping wall, gallery addresses, the description document and its pictures, and
 * option pictures with their file names. Pages come from the fixture marketplace's renderer in
 * GBK, and every result is turned into UTF-8 before it is compared with the UTF-8 literals here.
 * Each test walks a table of named cases and streams the name into any failure, so one run reports
 * every failing case.
 */
#include "collect/page_yield.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/gbk.h"
#include "collect/addresses.h"
#include "support/fixture_marketplace.h"
#include "support/product_factory.h"

namespace tessaly::testing {
namespace {

// Every derived address below, of description and option pictures, is built from this id through
// FixtureMarketplace, so the expectations match what RenderPage writes.
const std::string kId = "612345678901";

// A product page as the marketplace serves it, in GBK.
FixtureProduct Product() {
  // Tests copy this product and clear or change single fields, so each case differs from the full
  // page in one way only.
  return MakeProduct(kId, {.title = "2023新款女装",
                           .price = "58.00",
                           .itemNumber = "A-6123",
                           .gallery = 3,
                           .description = 1,
                           .options = {"红色", "蓝色"}});
}

Text Page(const FixtureProduct& product) { return FixtureMarketplace::RenderPage(product); }

std::vector<std::string> InUtf8(const std::vector<Text>& texts) {
  std::vector<std::string> utf8;
  for (const Text& text : texts) utf8.push_back(GbkToUtf8(text));
  return utf8;
}

// "address → file name", in UTF-8, for readable failures.
std::vector<std::string> Lines(const std::vector<SkuPicture>& pictures) {
  std::vector<std::string> lines;
  for (const SkuPicture& picture : pictures) {
    lines.push_back(GbkToUtf8(picture.address) + " → " + GbkToUtf8(picture.fileName));
  }
  return lines;
}

// A missing field reads as an empty string, and each character a file name cannot hold becomes one
// underscore, so the forbidden title keeps its length: five such marks give five underscores.
TEST(PageYieldTest, ProductDetails) {
  FixtureProduct bare = Product();
  bare.title.clear();
  bare.price.clear();
  bare.item_number.clear();
  FixtureProduct forbidden = Product();
  forbidden.title = "黑/白*款|新?品\\";
  // 乗 is 0x81 0x5C and 亅 is 0x81 0x7C: their second bytes are no backslash or bar.
  FixtureProduct trailBytes = Product();
  // The title must be read two bytes at a time: only the bar standing alone ends up as an
  // underscore.
  trailBytes.title = "乗亅|";
  const struct {
    const char* name;
    Text page;
    std::string title;  // UTF-8
    std::string itemNumber;
    std::string price;
  } cases[] = {
      {"full page", Page(Product()), "2023新款女装", "A-6123", "58.00"},
      {"no og:title, price or item number", Page(bare), "", "", ""},
      {"characters a file name cannot hold", Page(forbidden), "黑_白_款_新_品_", "A-6123", "58.00"},
      {"GBK second bytes left alone", Page(trailBytes), "乗亅_", "A-6123", "58.00"},
      {"empty page", "", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GbkToUtf8(ProductTitle(c.page)), c.title) << c.name;
    EXPECT_EQ(GbkToUtf8(ProductItemNumber(c.page)), c.itemNumber) << c.name;
    EXPECT_EQ(GbkToUtf8(ProductPrice(c.page)), c.price) << c.name;
  }
}

// A page counts as the wall either when it is the fixture's login form or when it merely holds the
// wall's marker picture; an empty page does not.
TEST(PageYieldTest, Wall) {
  FixtureProduct wall = MakeProduct(kId);
  wall.wall = true;
  const struct {
    const char* name;
    Text page;
    bool wall;
  } cases[] = {
      {"product page", Page(Product()), false},
      {"login form", Page(wall), true},
      {"the wall's picture", "<img src=\"" + WallMarkerImageAddress() + "\"/>", true},
      {"empty page", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MeetsClassicWall(c.page), c.wall) << c.name;
}

// The og:image placed ahead of the page must not be taken: the result has to equal the fixture's
// own gallery list, with nothing added in front.
TEST(PageYieldTest, GalleryPicturesComeFullSizeInPageOrder) {
  FixtureProduct empty = Product();
  empty.gallery_images.clear();
  const std::string outside = "https://cbu01.alicdn.com/img/ibank/2019/9_9.400x400.jpg";
  const struct {
    const char* name;
    Text page;
    std::vector<std::string> expected;
  } cases[] = {
      {"three pictures", Page(Product()), Product().gallery_images},
      {"no pictures", Page(empty), {}},
      {"a picture before the gallery",
       "<meta property=\"og:image\" content=\"" + outside + "\"/>\n" + Page(Product()),
       Product().gallery_images},
  };
  for (const auto& c : cases)
    EXPECT_EQ(InUtf8(GalleryPictureAddresses(c.page)), c.expected) << c.name;
}

TEST(PageYieldTest, DescriptionDocumentAndItsPictures) {
  FixtureProduct none = Product();
  none.description_images.clear();
  // The document's address is read off the page only when the product has description pictures;
  // with none the reader gives an empty string.
  EXPECT_EQ(DescriptionDocumentAddress(Page(Product())),
            FixtureMarketplace::DescriptionAddress(kId));
  EXPECT_EQ(DescriptionDocumentAddress(Page(none)), "");

  const std::string first = FixtureMarketplace::DescriptionImage(kId, 1);
  const std::string second = FixtureMarketplace::DescriptionImage(kId, 2);
  // The documents hold the picture tags inside a script string, each quote escaped as
  // backslash-quote, so addresses are read between escaped quotes; the spacer on another host is
  // dropped and order follows the document.
  const struct {
    const char* name;
    Text document;
    std::vector<std::string> expected;
  } cases[] = {
      {"pictures in order",
       "var offer_details={\"content\":\"<p><img src=\\\"" + first +
           "\\\" alt=\\\"\\\"/><img src=\\\"" + second + "\\\" alt=\\\"\\\"/></p>\"};",
       {first, second}},
      {"pictures of other hosts left out",
       "<p><img src=\\\"https://img.alicdn.com/tps/spacer.gif\\\"/><img src=\\\"" + first +
           "\\\"/></p>",
       {first}},
      {"empty document", "", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InUtf8(DescriptionPictureAddresses(c.document)), c.expected) << c.name;
  }
}

// A picture's file name is its option's name, made fit for a file name, plus ".jpg". With the cut
// name, 83 characters of 3 bytes give 249 bytes and ".jpg" 4 more, 253 in all; one more character
// would reach 256.
TEST(PageYieldTest, SkuPicturesAreNamedAfterTheirOptions) {
  const std::string red = FixtureMarketplace::SkuImage(kId, 1);
  const std::string blue = FixtureMarketplace::SkuImage(kId, 2);
  std::string longName;
  for (int i = 0; i < 100; ++i) longName += "长";
  // Cut to what the file system takes with ".jpg": 83 characters of 3 UTF-8 bytes.
  std::string cutName;
  for (int i = 0; i < 83; ++i) cutName += "长";
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> skus;
    std::vector<std::string> expected;
  } cases[] = {
      {"one picture per option", Product().skus, {red + " → 红色.jpg", blue + " → 蓝色.jpg"}},
      {"names a file name cannot hold",
       {{"黑/白", red}, {"a*b?", blue}},
       {red + " → 黑_白.jpg", blue + " → a_b_.jpg"}},
      {"name too long for the file system", {{longName, red}}, {red + " → " + cutName + ".jpg"}},
      // The option without a name shifts the pairs: the last picture has no name left.
      {"fewer names than pictures",
       {{"", red}, {"蓝色", blue}},
       {red + " → 蓝色.jpg", blue + " → 2.jpg"}},
      {"no options", {}, {}},
  };
  for (const auto& c : cases) {
    FixtureProduct product = Product();
    product.skus = c.skus;
    EXPECT_EQ(Lines(SkuPictures(Page(product))), c.expected) << c.name;
  }
}

// Only the first option list gives pictures, so a picture given to a size in the second list must
// not appear.
TEST(PageYieldTest, SkuPicturesComeFromTheFirstOptionListOnly) {
  FixtureProduct product = Product();
  product.skus = {{"红色", FixtureMarketplace::SkuImage(kId, 1)}};
  // The fixture's second list is sizes; give one a picture of its own.
  std::string page = Page(product);
  // The rendered page is GBK, so the text to find has to be converted first or it would not match.
  const std::string sizes = "{\"name\":\"" + Utf8ToGbk("均码") + "\"}";
  page.replace(page.find(sizes), sizes.size(),
               "{\"name\":\"XL\",\"imageUrl\":\"" + FixtureMarketplace::SkuImage(kId, 9) + "\"}");
  EXPECT_EQ(Lines(SkuPictures(page)),
            (std::vector<std::string>{FixtureMarketplace::SkuImage(kId, 1) + " → 红色.jpg"}));
}

}  // namespace
}  // namespace tessaly::testing
