#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collector_process.h"
#include "demo_catalogue.h"
#include "support/fixture_marketplace.h"
#include "support/product_lists.h"
#include "support/temp_dir.h"

namespace tessaly::testing {
namespace {

// Every file below `root` by its path, without the run's log and the record of
// complete products, whose times differ from run to run; the product lists with
// their times masked.
std::map<std::string, std::string> FilesBelow(const std::string& root) {
  std::map<std::string, std::string> files;
  std::error_code ignored;
  for (auto it = std::filesystem::recursive_directory_iterator(NativePath(root), ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    const std::filesystem::path name = it->path().filename();
    if (!it->is_regular_file(ignored) || name == NativePath("采集日志.txt") ||
        name == NativePath("采集记录.txt")) {
      continue;
    }
    const std::string bytes = ReadNativeFile(Utf8Path(it->path()));
    files[Utf8Path(it->path()).substr(root.size())] =
        IsProductListName(Utf8Path(name)) ? TimesMasked(bytes) : bytes;
  }
  return files;
}

std::string Listing(const std::map<std::string, std::string>& files) {
  std::string listing;
  for (const auto& [path, bytes] : files) {
    listing += path + " (" + std::to_string(bytes.size()) + ")\n";
  }
  return listing;
}

std::vector<std::string> AddressesRequested(const FixtureMarketplace& marketplace) {
  std::vector<std::string> addresses;
  for (const RecordedRequest& request : marketplace.Requests()) {
    addresses.push_back(request.scheme + "://" + request.host + request.path);
  }
  std::sort(addresses.begin(), addresses.end());
  return addresses;
}

// The files of `files` whose names `keep` takes.
std::map<std::string, std::string> Only(const std::map<std::string, std::string>& files,
                                        const std::function<bool(const std::string&)>& keep) {
  std::map<std::string, std::string> kept;
  for (const auto& [path, bytes] : files) {
    if (keep(path.substr(path.rfind('/') + 1))) kept.emplace(path, bytes);
  }
  return kept;
}

bool IsPicturesOrInfo(const std::string& name) { return !IsProductListName(name); }
bool IsCategoryList(const std::string& name) { return IsProductListName(name); }
bool IsAttributeTable(const std::string& name) { return name == "商品属性.csv"; }
// The classic page names its options but carries neither their prices nor the
// attributes, and only the current page names the category: of the category's
// lists, today's two layouts share all but the product list.
bool IsSharedByTodaysLayouts(const std::string& name) { return name != "商品清单.csv"; }

void ExpectSameFiles(const std::map<std::string, std::string>& files,
                     const std::map<std::string, std::string>& expected) {
  EXPECT_EQ(Listing(files), Listing(expected));
  for (const auto& [path, bytes] : expected) {
    const auto found = files.find(path);
    EXPECT_TRUE(found != files.end() && found->second == bytes) << path << " differs";
  }
}

// The demo catalogue, its pages padded as a benchmark pads them, served in each
// layout in turn: the collector files the same tree, byte for byte, and asks for
// the addresses the catalogue says a run fetches, and for nothing else.
TEST(PageLayoutsCliTest, TheDemoCatalogueGivesTheSameTreeInEveryLayout) {
  std::map<std::string, std::string> classic;
  std::map<std::string, std::string> current;
  for (const PageLayout layout :
       {PageLayout::kClassic, PageLayout::kCurrent, PageLayout::kModules, PageLayout::kPhone}) {
    SCOPED_TRACE(PageLayoutName(layout));
    FixtureMarketplace marketplace;
    MarketplaceSeams seams(marketplace);
    const std::vector<FixtureProduct> products =
        demo::ServeCatalogue(marketplace, {.page_kb = 48, .layout = layout});
    std::string links;
    for (const FixtureProduct& product : products) links += demo::ProductLink(product) + "\n";
    TempDir run_directory;

    const CollectorResult result = RunCollector({{"--dir", run_directory.path(), "-"}, links});

    ASSERT_EQ(result.exit_code, 0) << result.Shown();
    std::vector<std::string> expected = demo::CollectionAddresses(products);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(AddressesRequested(marketplace), expected);
    const std::map<std::string, std::string> files = FilesBelow(run_directory.path());
    // Every layout lists each option, with its price and stock where the page has them.
    std::size_t options = 0;
    for (const FixtureProduct& product : products) options += product.skus.size();
    const std::string table = files.count("/阿里巴巴/商品规格.csv") != 0
                                  ? files.at("/阿里巴巴/商品规格.csv")
                                  : std::string();
    EXPECT_EQ(static_cast<std::size_t>(std::count(table.begin(), table.end(), '\n')), options + 1)
        << table;
    if (layout == PageLayout::kClassic) {
      ASSERT_FALSE(files.empty());
      classic = files;
      EXPECT_EQ(files.count("/阿里巴巴/商品属性.csv"), 0u);
      continue;
    }
    ExpectSameFiles(Only(files, IsPicturesOrInfo), Only(classic, IsPicturesOrInfo));
    if (layout == PageLayout::kPhone) {
      // The phone page loads its prices later: its options come by name alone, its
      // attributes as the desktop pages give them.
      ExpectSameFiles(Only(files, IsAttributeTable), Only(current, IsAttributeTable));
      continue;
    }
    EXPECT_NE(table.find(products[0].skuOffers[0].price), std::string::npos) << table;
    if (layout == PageLayout::kCurrent) {
      current = files;
      continue;
    }
    ExpectSameFiles(Only(Only(files, IsCategoryList), IsSharedByTodaysLayouts),
                    Only(Only(current, IsCategoryList), IsSharedByTodaysLayouts));
  }
}

}  // namespace
}  // namespace tessaly::testing
