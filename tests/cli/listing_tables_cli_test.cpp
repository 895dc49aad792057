/*
 * Starts two collector processes at the same time, one from this thread and one from another, into
 * the same run directory and category, each with ten products. The products have two options and
 * one attribute each. After both runs succeed, the option table and the attribute table must each
 * hold exactly the rows expected for all twenty products, compared as sorted lists because the two
 * runs can finish in any order.
 */
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "collect/listing_tables.h"
#include "collector_process.h"
#include "support/fixture_marketplace.h"
#include "support/product_factory.h"
#include "support/temp_dir.h"

namespace tessaly::testing {
namespace {

// Two collectors into the same category at once, as a seller with two link lists
// might start them: neither loses the other's rows in the tables beside the list.
TEST(ListingTablesCliTest, TwoRunsIntoOneCategoryAtOnceKeepEachOthersRows) {
  FixtureMarketplace marketplace;
  MarketplaceSeams seams(marketplace);
  TempDir runDirectory;
  std::string links[2];
  std::vector<std::string> combinations;
  std::vector<std::string> attributes;
  for (int run = 0; run < 2; ++run) {
    for (int i = 1; i <= 10; ++i) {
      // Run 0 gets 760000000001 to 760000000010 and run 1 gets 760000001001 to 760000001010, so
      // the ids never clash.
      const std::string id = std::to_string(760000000000LL + run * 1000LL + i);
      FixtureProduct product = MakeProduct(id, {.title = "商品" + id, .price = "1.00"});
      product.layout = PageLayout::kCurrent;
      product.skus = {{"红色", ""}, {"蓝色", ""}};
      product.skuOffers = {{"1.00", "", 5}, {"2.00", "", 6}};
      product.attributes = {{"材质", "棉"}};
      product.beginAmount = "1";
      marketplace.AddProduct(product);
      links[run] += FixtureMarketplace::ProductLink(product.id) + "\n";
      // The expected rows are id plus names: two option rows and three attribute rows per product,
      // giving 40 and 60 in all.
      for (const char* names : {"红色 / 均码", "蓝色 / 均码"})
        combinations.push_back(product.id + names);
      for (const char* name : {"品牌", "产地", "材质"}) attributes.push_back(product.id + name);
    }
  }

  CollectorResult results[2];
  const auto collect = [&](int run) {
    // "-" makes the collector read its links from standard input, which is given as `links[run]`.
    results[run] = RunCollector(
        {{"--dir", runDirectory.path(), "--no-main", "--no-sku", "--no-desc", "-"}, links[run]});
  };
  // Each run writes only its own element of `results`, so the two threads share no slot.
  std::thread other(collect, 1);
  collect(0);
  other.join();

  for (const CollectorResult& result : results) ASSERT_EQ(result.exit_code, 0) << result.Shown();
  std::vector<std::string> listed;
  for (const OptionRow& row :
       ReadOptionTable(ReadNativeFile(runDirectory.Join("阿里巴巴/商品规格.csv")))) {
    listed.push_back(row.id + row.names);
  }
  std::sort(listed.begin(), listed.end());
  std::sort(combinations.begin(), combinations.end());
  EXPECT_EQ(listed, combinations);
  listed.clear();
  for (const AttributeRow& row :
       ReadAttributeTable(ReadNativeFile(runDirectory.Join("阿里巴巴/商品属性.csv")))) {
    listed.push_back(row.id + row.name);
  }
  std::sort(listed.begin(), listed.end());
  std::sort(attributes.begin(), attributes.end());
  EXPECT_EQ(listed, attributes);
}

}  // namespace
}  // namespace tessaly::testing
