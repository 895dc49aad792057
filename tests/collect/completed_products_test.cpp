#include "collect/completed_products.h"

#include <filesystem>
#include <string>
#include <vector>

#include "base/file_primitives.h"
#include "base/gbk.h"
#include "collect/failure_report.h"
#include "marketplace_run_fixture.h"
#include "support/product_factory.h"
#include "text/text_primitives.h"

namespace tessaly::testing {
namespace {

namespace fs = std::filesystem;

class CompletedRecordTest : public MarketplaceRunTest {
 protected:
  // Products with a title and nothing else; only the 宝贝信息 box is ticked.
  std::vector<std::string> AddProducts(const std::vector<std::string>& titles) {
    std::vector<std::string> ids;
    for (const std::string& title : titles) {
      FixtureProduct product =
          MakeProduct(std::to_string(800000000001 + static_cast<long long>(ids.size())),
                      {.title = title, .price = "1.00"});
      marketplace_.AddProduct(product);
      ids.push_back(product.id);
    }
    for (CheckBox box : {CheckBox::kMainImages, CheckBox::kSkuImages, CheckBox::kDescriptionImages})
      window_.ticked[static_cast<int>(box)] = false;
    PasteLinks(ids);
    return ids;
  }

  static bool IsRecord(const Text& path) {
    return GbkToUtf8(path).ends_with(GbkToUtf8(kPathSeparator) + "采集记录.txt");
  }
};

// A record that cannot be written costs the next run that resumes every product
// again: it is owned up to like any file, once however many products it misses.
TEST_F(CompletedRecordTest, ARecordThatCannotBeWrittenIsAFailureLikeAnyFile) {
  struct Case {
    const char* what;
    std::vector<std::string> titles;
    bool folderInPlace;
  };
  // A product titled as the record no longer stands in its way: its folder takes
  // another name (hostile_answers_test).
  for (const Case& c : {
           Case{"a folder in the record's place", {"杯子", "碗"}, true},
       }) {
    SCOPED_TRACE(c.what);
    fs::remove_all(NativePath(run_directory_.Join("阿里巴巴")));
    if (c.folderInPlace)
      fs::create_directories(NativePath(run_directory_.Join("阿里巴巴/采集记录.txt")));
    AddProducts(c.titles);
    FakeWindow window;
    window.links = window_.links;
    std::copy(std::begin(window_.ticked), std::end(window_.ticked), window.ticked);

    ASSERT_EQ(RunInWindow(context_, window), RunEnd::kFinished);

    const std::vector<std::string> boxes = window.EventsOf("message:");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(
        boxes[0].rfind("message:提示|本次采集有 1 处没有完成：0 个页面未能获取，0 张图片未能下载，"
                       "1 个文件或文件夹未能写入。",
                       0),
        0u)
        << boxes[0];
    const std::string log = Read("采集日志.txt");
    const std::string line =
        "\r\ncould not write " +
        tessaly::Utf8Path(ConcatText(context_.runDirectory, kPathSeparator, Utf8ToGbk("阿里巴巴"),
                                     kPathSeparator, Utf8ToGbk("采集记录.txt"))) +
        ": it is a folder, not a file; move or rename that folder, then run again\r\n";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line), log.rfind(line)) << log;
  }
}

// A product adds one line at the end of the record, whatever it holds already: the
// record is read once a run, never written anew while products are added.
TEST_F(CompletedRecordTest, AProductAddsOneLineHoweverLongTheRecord) {
  std::string earlier;
  for (long long id = 700000000000; id < 700000010000; ++id) {
    earlier += std::to_string(id) + "\t0001\t2024-01-02 03:04:05\r\n";
  }
  earlier += "700000010000\t0001\t2024-01-02 03:04:05";  // edited by hand: no line break
  fs::create_directories(NativePath(run_directory_.Join("阿里巴巴")));
  WriteNativeFile(run_directory_.Join("阿里巴巴/采集记录.txt"), earlier);
  // A second name of the same file: a record written anew would leave it behind.
  fs::create_hard_link(NativePath(run_directory_.Join("阿里巴巴/采集记录.txt")),
                       NativePath(run_directory_.Join("record-link")));
  const std::vector<std::string> ids = AddProducts({"一", "二", "三"});
  int reads = 0;
  int writes = 0;
  context_.files.readObserver = [&reads](const Text& path) { reads += IsRecord(path); };
  context_.files.writeFault = [&writes](const Text& path) {
    writes += IsRecord(path);
    return false;
  };
  RunSettings settings;
  settings.resume = true;  // each product asks the record whether to skip

  ASSERT_EQ(RunInWindow(context_, window_, settings), RunEnd::kFinished);

  EXPECT_EQ(reads, 1);
  EXPECT_EQ(writes, 3);
  const std::string record = Read("record-link");
  EXPECT_EQ(record.substr(0, earlier.size()), earlier);
  const std::vector<std::string> products = RecordedProducts();
  ASSERT_EQ(products.size(), 10004u);
  EXPECT_EQ(products[10000], "700000010000\t0001");
  EXPECT_EQ(std::vector<std::string>(products.begin() + 10001, products.end()),
            (std::vector<std::string>{ids[0] + "\t0001", ids[1] + "\t0001", ids[2] + "\t0001"}));
}

}  // namespace
}  // namespace tessaly::testing
