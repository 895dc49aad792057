/*
 * Checks that a typed category becomes a folder path kept inside the run directory. Empty or
 * dot-only input falls back to a default folder, and separators of either slash collapse. Parent
 * steps are dropped, and characters not allowed in names become underscores, with Windows adding
 * its reserved names and trailing dots or spaces. A full run then checks that every level is made
 * and that the product lands in the last one.
 */
#include "collect/category_folder.h"

#include <string>

#include "base/file_primitives.h"
#include "base/gbk.h"
#include "marketplace_run_fixture.h"
#include "support/product_factory.h"

namespace tessaly::testing {
namespace {

// Levels joined by "/" for the table; the system's separator in the result.
std::string Folder(const std::string& levels) {
  std::string folder;
  // Looping over levels plus "/" adds a trailing separator: "女装/上衣" gives 女装, separator, 上衣,
  // separator, so the result of CategoryFolderOf must end in one as well.
  for (char c : levels + "/") folder += c == '/' ? std::string(kPathSeparator) : std::string(1, c);
  return folder;
}

TEST(CategoryFolderTest, TheCategoryIsAFolderPathThatStaysInTheRunDirectory) {
  struct Case {
    std::string typed;
    std::string folder;  // levels joined by "/"
  };
  const Case cases[] = {
      {"", "阿里巴巴"},
      {"女装", "女装"},
      {"女装/上衣", "女装/上衣"},
      {"女装\\上衣", "女装/上衣"},
      {"/女装//上衣/", "女装/上衣"},
      {"../../etc", "etc"},
      {"./.", "阿里巴巴"},
      {"女装?", "女装_"},
      {"女*装|上衣", "女_装_上衣"},
      {"誠品/上衣", "誠品/上衣"},  // 誠 ends in the byte of a backslash
#ifdef _WIN32
      {"CON", "_CON"},
      {"女装 /上衣.", "女装_/上衣_"},
      {"a:b<c>", "a_b_c_"},
#else
      {"CON", "CON"},
      {"女装 /上衣.", "女装 /上衣."},
#endif
  };
  for (const Case& c : cases) {
    // CategoryFolderOf works on GBK text, so each case goes through GBK and back; streaming the
    // typed text names the failing case.
    EXPECT_EQ(GbkToUtf8(CategoryFolderOf(Utf8ToGbk(c.typed))), Folder(c.folder)) << c.typed;
  }
}

class CategoryRunTest : public MarketplaceRunTest {};

TEST_F(CategoryRunTest, EveryLevelIsMadeAndTheProductGoesInTheLast) {
  FixtureProduct product = MakeProduct("140000000001", {.title = "短袖"});
  marketplace_.AddProduct(product);
  PasteLinks({product.id});
  // The "?" here follows the table's rule, which is why the path checked below ends its second
  // level in "_".
  window_.category = "女装/上衣?";

  EXPECT_EQ(Run(), RunEnd::kFinished);

  EXPECT_TRUE(NativeExists(run_directory_.Join("女装/上衣_/短袖/140000000001.txt")));
  // Once a category is given, the default folder must not appear anywhere in the tree.
  EXPECT_EQ(Tree().find("阿里巴巴"), std::string::npos) << Tree();
}

}  // namespace
}  // namespace tessaly::testing
