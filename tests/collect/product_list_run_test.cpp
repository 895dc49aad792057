/*
 * Runs whole collections against the fixture marketplace and reads back the product list the run
 * writes as CSV in the category folder, along with the overview page beside it. A run replaces the
 * rows of the products it collects and keeps all others, so tests run more than once and check
 * what survives. Summary flattens a row into id, title, item number, folder, the four picture and
 * video counts and the state, so one string per row can be compared.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "base/file_primitives.h"
#include "base/gbk.h"
#include "collect/csv_table.h"
#include "collect/overview_page.h"
#include "collect/product_list.h"
#include "marketplace_run_fixture.h"
#include "support/product_factory.h"
#include "text/text_primitives.h"

namespace tessaly::testing {
namespace {

namespace fs = std::filesystem;

class ProductListRunTest : public MarketplaceRunTest {
 protected:
  // The item number looks like a spreadsheet formula; the row must read back with it exactly as
  // the page gave it.
  static FixtureProduct Product(const std::string& id, const std::string& title) {
    return MakeProduct(id, {.title = title,
                            .price = "9.90",
                            .itemNumber = "=SUM(1)",
                            .gallery = 2,
                            .description = 1,
                            .options = {"红色"}});
  }

  std::vector<ProductListRow> Rows() const {
    return ReadProductList(Read("阿里巴巴/商品清单.csv"));
  }

  static std::vector<std::string> Summary(const std::vector<ProductListRow>& rows) {
    std::vector<std::string> lines;
    for (const ProductListRow& row : rows) {
      lines.push_back(row.id + "|" + row.title + "|" + row.itemNumber + "|" + row.folder + "|" +
                      std::to_string(row.mainPictures) + "/" + std::to_string(row.skuPictures) +
                      "/" + std::to_string(row.descriptionPictures) + "/" +
                      std::to_string(row.videos) + "|" + row.state);
    }
    return lines;
  }
};

// The bowl's second gallery picture answers 404, so its row counts one main picture instead of two
// and its state names one failed picture; its title, with a space and a '#', also names its
// folder.
TEST_F(ProductListRunTest, EachRunListsItsProductsInPlaceOfTheirEarlierRows) {
  const FixtureProduct cup = Product("710000000001", "杯子");
  FixtureProduct bowl = Product("710000000002", "碗 #1");
  marketplace_.AddProduct(cup);
  marketplace_.AddProduct(bowl);
  marketplace_.SetImageStatus(bowl.gallery_images[1], 404);
  PasteLinks({cup.id, bowl.id});
  ASSERT_EQ(Run(), RunEnd::kFinished);

  EXPECT_EQ(Summary(Rows()), (std::vector<std::string>{
                                 "710000000001|杯子|=SUM(1)|杯子|2/1/1/0|完整",
                                 "710000000002|碗 #1|=SUM(1)|碗 #1|1/1/1/0|不完整：图片失败 1",
                             }));
  // The page shows every picture the list counts, from the folders beside it.
  const std::string page = Read("阿里巴巴/商品一览.html");
  EXPECT_NE(page.find("src=\"" + PathAddress("碗 #1/主图/1.jpg") + "\""), std::string::npos);
  EXPECT_EQ(page.find(PathAddress("碗 #1/主图/2.jpg")), std::string::npos);  // failed: not shown

  // The bowl again, now whole: its row is replaced, the cup's stays.
  marketplace_.SetImageStatus(bowl.gallery_images[1], 0);
  PasteLinks({bowl.id});
  ASSERT_EQ(Run(), RunEnd::kFinished);
  EXPECT_EQ(Summary(Rows()), (std::vector<std::string>{
                                 "710000000001|杯子|=SUM(1)|杯子|2/1/1/0|完整",
                                 "710000000002|碗 #1|=SUM(1)|碗 #1|2/1/1/0|完整",
                             }));
}

// What an earlier run collected is still there when the wall comes: its row stays;
// a product the list does not know yet is listed as met by the wall.
TEST_F(ProductListRunTest, TheWallNeverReplacesARowOfWhatIsThere) {
  FixtureProduct cup = Product("720000000001", "杯子");
  marketplace_.AddProduct(cup);
  PasteLinks({cup.id});
  ASSERT_EQ(Run(), RunEnd::kFinished);

  // Now the cup and the plate meet the wall. The bowl is pasted first and is collected before the
  // cup stops the run; the plate comes in a second run of its own. Rows keep their order: the
  // cup's old row, then the bowl's, then the plate's, appended with empty fields and zero counts.
  cup.wall = true;
  marketplace_.AddProduct(cup);
  FixtureProduct plate = Product("720000000002", "盘子");
  plate.wall = true;
  marketplace_.AddProduct(plate);
  const FixtureProduct bowl = Product("720000000003", "碗");
  marketplace_.AddProduct(bowl);
  PasteLinks({bowl.id, cup.id});
  ASSERT_EQ(Run(), RunEnd::kAntiScraping);
  PasteLinks({plate.id});
  ASSERT_EQ(Run(), RunEnd::kAntiScraping);

  EXPECT_EQ(Summary(Rows()),
            (std::vector<std::string>{
                "720000000001|杯子|=SUM(1)|杯子|2/1/1/0|完整",
                "720000000003|碗|=SUM(1)|碗|2/1/1/0|完整",
                "720000000002||||0/0/0/0|不完整：遇到防采集，请更新cookies后再采集",
            }));
}

TEST_F(ProductListRunTest, AProductBehindARefusedNetworkSaysWhatWouldHelp) {
  const FixtureProduct cup = Product("720000000008", "杯子");
  marketplace_.AddProduct(cup);
  const std::string id = "720000000009";
  // A page holding only a config whose action is deny ends the run as anti-scraping; the cup,
  // pasted first, is still listed complete, and the refused id gets an empty row.
  marketplace_.SetProductPage(id, "<script>window._config_={\"action\":\"deny\"}</script>");
  PasteLinks({cup.id, id});
  ASSERT_EQ(Run(), RunEnd::kAntiScraping);

  EXPECT_EQ(Summary(Rows()),
            (std::vector<std::string>{
                "720000000008|杯子|=SUM(1)|杯子|2/1/1/0|完整",
                "720000000009||||0/0/0/0|不完整：当前网络被拒绝访问，请稍后再采集或更换网络"}));
}

TEST_F(ProductListRunTest, AListThatCannotBeWrittenIsAFailureLikeAnyFile) {
  const FixtureProduct cup = Product("730000000001", "杯子");
  marketplace_.AddProduct(cup);
  PasteLinks({cup.id});
  // A folder at the list's path keeps the file from being written, yet the run still finishes.
  fs::create_directories(NativePath(run_directory_.Join("阿里巴巴/商品清单.csv")));

  ASSERT_EQ(Run(), RunEnd::kFinished);

  // Owned up to after the run, in its box and its log, as any file is.
  EXPECT_EQ(window_.EventsOf("message:").size(), 1u);
  const std::string log = Read("采集日志.txt");
  EXPECT_NE(log.find(tessaly::Utf8Path(ConcatText(context_.runDirectory, kPathSeparator,
                                                  Utf8ToGbk("阿里巴巴"), kPathSeparator,
                                                  ProductListName()))),
            std::string::npos)
      << log;
  // The page is still made from what the run knows.
  EXPECT_NE(Read("阿里巴巴/商品一览.html").find("杯子"), std::string::npos);
}

}  // namespace
}  // namespace tessaly::testing
