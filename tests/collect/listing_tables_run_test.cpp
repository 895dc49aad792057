/*
 * Runs whole collections against the fixture marketplace for the classic, current and modules
 * layouts. It checks the option and attribute CSV tables, product list and overview page that a
 * run leaves. Hoodie builds one product with two options, their offers and two attributes, and
 * Options and Attributes read the tables back as pipe-joined lines. Each test runs twice in the
 * same run directory. The first test shows that a product collected again has its rows replaced as
 * a whole while other products keep theirs. The second shows that a page that fails keeps the
 * earlier rows.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "collect/listing_tables.h"
#include "collect/product_list.h"
#include "marketplace_run_fixture.h"
#include "support/product_factory.h"

// The tables of options and attributes beside the product list, as runs leave them.
namespace tessaly::testing {
namespace {

class ListingTablesRunTest : public MarketplaceRunTest,
                             public ::testing::WithParamInterface<PageLayout> {
 protected:
  // The title's "/", "*" and "&amp;" make the list title and folder name differ. The second option
  // starts with "=" and has no picture.
  FixtureProduct Hoodie(const std::string& id) const {
    FixtureProduct product = MakeProduct(id, {.title = "韩版/宽松 卫衣*加绒 &amp; 礼盒",
                                              .price = "18.00-33.00",
                                              .gallery = 1,
                                              .options = {"红色"}});
    product.layout = GetParam();
    product.skus.emplace_back("=黑白", "");
    // Offers pair with skus by position: 18.00/16.50/120 for 红色, and 33.00 with stock 0 for =黑白.
    product.skuOffers = {{"18.00", "16.50", 120}, {"33.00", "", 0}};
    product.attributes = {{"材质", "棉,涤纶"}, {"风格", "韩版"}};
    product.beginAmount = "2";
    product.category = "卫衣";
    return product;
  }

  std::vector<std::string> Options() const {
    std::vector<std::string> lines;
    for (const OptionRow& row : ReadOptionTable(Read("阿里巴巴/商品规格.csv"))) {
      lines.push_back(row.id + "|" + row.title + "|" + row.names + "|" + row.price + "|" +
                      row.promotionPrice + "|" + row.stock + "|" + row.picture);
    }
    return lines;
  }

  std::vector<std::string> Attributes() const {
    std::vector<std::string> lines;
    for (const AttributeRow& row : ReadAttributeTable(Read("阿里巴巴/商品属性.csv"))) {
      lines.push_back(row.id + "|" + row.name + "|" + row.value);
    }
    return lines;
  }

  // Per the expectations below, only non-classic layouts give prices, stock, attributes and a
  // begin amount.
  bool Today() const { return GetParam() != PageLayout::kClassic; }
};

TEST_P(ListingTablesRunTest, AProductCollectedAgainHasItsRowsReplaced) {
  FixtureProduct hoodie = Hoodie("740000000001");
  const FixtureProduct other = Hoodie("740000000002");
  marketplace_.AddProduct(hoodie);
  marketplace_.AddProduct(other);
  PasteLinks({hoodie.id, other.id});
  ASSERT_EQ(Run(), RunEnd::kFinished);

  const std::string title = "韩版/宽松 卫衣*加绒 & 礼盒";
  const auto option = [&](const std::string& id, const std::string& rest) {
    return id + "|" + title + "|" + rest;
  };
  if (Today()) {
    EXPECT_EQ(Options(), (std::vector<std::string>{
                             option(hoodie.id, "红色 / 均码|18.00|16.50|120|红色.jpg"),
                             option(hoodie.id, "=黑白 / 均码|33.00||0|"),
                             option(other.id, "红色 / 均码|18.00|16.50|120|红色.jpg"),
                             option(other.id, "=黑白 / 均码|33.00||0|"),
                         }));
    EXPECT_EQ(Attributes().size(), 8u);  // brand, 产地 and the two, each
  } else {
    EXPECT_EQ(Options(), (std::vector<std::string>{
                             option(hoodie.id, "红色 / 均码||||红色.jpg"),
                             option(hoodie.id, "=黑白 / 均码||||"),
                             option(other.id, "红色 / 均码||||红色.jpg"),
                             option(other.id, "=黑白 / 均码||||"),
                         }));
    // Classic pages give no attributes, and no attribute file is written at all.
    EXPECT_FALSE(std::filesystem::exists(NativePath(run_directory_.Join("阿里巴巴/商品属性.csv"))));
  }
  // The list gives the title as written; the folder keeps its safe name.
  const std::vector<ProductListRow> list = ReadProductList(Read("阿里巴巴/商品清单.csv"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].title, title);
  // The folder name has "/" and "*" turned into "_" while the list keeps the title.
  EXPECT_EQ(list[0].folder, "韩版_宽松 卫衣_加绒 & 礼盒");
  EXPECT_EQ(list[0].beginAmount, Today() ? "2" : "");
  // Only the current layout gives a category.
  EXPECT_EQ(list[0].category, GetParam() == PageLayout::kCurrent ? "卫衣" : "");
  const std::string page = Read("阿里巴巴/商品一览.html");
  // Each product's overview summary counts 2 options and 4 attributes, or 0 attributes for classic
  // pages.
  EXPECT_NE(page.find("<details><summary>规格 2 · 属性 " + std::string(Today() ? "4" : "0")),
            std::string::npos);

  // Again, with one option gone and another priced anew, without SKU pictures: the
  // product's rows are replaced as a whole, the other product's stay.
  hoodie.skus.pop_back();
  // One option remains and is priced anew.
  hoodie.skuOffers = {{"21.00", "", 7}};
  hoodie.attributes.clear();
  marketplace_.AddProduct(hoodie);
  // With SKU pictures unticked, the new row's picture cell is empty, unlike the first run's
  // "红色.jpg".
  window_.ticked[static_cast<int>(CheckBox::kSkuImages)] = false;
  PasteLinks({hoodie.id});
  ASSERT_EQ(Run(), RunEnd::kFinished);

  // The other product's rows keep their place and order, and the hoodie's new rows come after
  // them.
  EXPECT_EQ(Options(),
            (std::vector<std::string>{
                option(other.id, Today() ? "红色 / 均码|18.00|16.50|120|红色.jpg"
                                         : "红色 / 均码||||红色.jpg"),
                option(other.id, Today() ? "=黑白 / 均码|33.00||0|" : "=黑白 / 均码||||"),
                option(hoodie.id, Today() ? "红色 / 均码|21.00||7|" : "红色 / 均码||||"),
            }));
  if (Today()) {
    // 4 rows for the other product plus 2 for the hoodie, whose own two attributes were cleared.
    EXPECT_EQ(Attributes().size(), 6u);
  }
}

// A page that never came keeps what an earlier run listed of its product.
TEST_P(ListingTablesRunTest, APageThatDidNotComeKeepsTheEarlierRows) {
  FixtureProduct hoodie = Hoodie("750000000001");
  marketplace_.AddProduct(hoodie);
  PasteLinks({hoodie.id});
  ASSERT_EQ(Run(), RunEnd::kFinished);
  const std::vector<std::string> before = Options();
  ASSERT_EQ(before.size(), 2u);

  // A busy page takes the product's place. The run still finishes, and its option rows stay as
  // they were.
  marketplace_.SetProductPage(hoodie.id, "<html><body>系统繁忙</body></html>");
  ASSERT_EQ(Run(), RunEnd::kFinished);
  EXPECT_EQ(Options(), before);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ListingTablesRunTest,
                         ::testing::Values(PageLayout::kClassic, PageLayout::kCurrent,
                                           PageLayout::kModules),
                         [](const ::testing::TestParamInfo<PageLayout>& info) {
                           return std::string(PageLayoutName(info.param));
                         });

}  // namespace
}  // namespace tessaly::testing
