#include "collect/failure_report.h"

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "marketplace_run_fixture.h"
#include "text/gbk.h"

namespace tessaly::testing {
namespace {

class FailureReportRunTest : public MarketplaceRunTest {
 protected:
  FailureReportRunTest() {
    product_.id = "150000000001";
    product_.title = "日志";
    product_.gallery_images = {FixtureMarketplace::GalleryImage(product_.id, 1),
                               FixtureMarketplace::GalleryImage(product_.id, 2)};
    marketplace_.AddProduct(product_);
    PasteLinks({product_.id});
  }

  std::string Log() const { return Read("采集日志.txt"); }

  FixtureProduct product_;
};

TEST_F(FailureReportRunTest, ARunWithFailuresSaysSoInOneBoxAndALog) {
  marketplace_.SetImageStatus(product_.gallery_images[1], 404);

  ASSERT_EQ(Run(), RunEnd::kFinished);

  // After the completion status, one box without owner that counts what failed.
  const std::vector<std::string> events = window_.Events();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(window_.Statuses().back(), "下载完毕,点击查看！");
  const std::string box = events.back();
  EXPECT_EQ(box.rfind("message:提示|本次采集有 1 处没有完成：0 个页面未能获取，1 张图片未能下载，"
                      "0 个文件或文件夹未能写入。",
                      0),
            0u)
      << box;
  EXPECT_NE(box.find(GbkToUtf8(FailureLogPath())), std::string::npos) << box;

  // The log: UTF-8 with a byte-order mark, CR LF, the run's time first.
  const std::string log = Log();
  const std::string heading = "\xEF\xBB\xBF采集时间：";
  ASSERT_EQ(log.rfind(heading, 0), 0u) << log;
  std::string shape = log.substr(heading.size(), log.find('\r') - heading.size());
  for (char& c : shape) c = std::isdigit(static_cast<unsigned char>(c)) ? 'd' : c;
  EXPECT_EQ(shape, "dddd-dd-dd dd:dd:dd");
  EXPECT_NE(log.find("\r\npicture failed: " + product_.gallery_images[1] +
                     ": HTTP 404; wrote an "
                     "empty placeholder "),
            std::string::npos)
      << log;
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n");

  // A run where everything arrives shows nothing and takes the old log away.
  marketplace_.SetImageStatus(product_.gallery_images[1], 0);
  FakeWindow again;
  again.links = window_.links;
  ASSERT_EQ(CollectionRun(again), RunEnd::kFinished);
  EXPECT_TRUE(again.EventsOf("message:").empty());
  EXPECT_FALSE(NativeExists(run_directory_.Join("采集日志.txt")));
}

TEST_F(FailureReportRunTest, FoldersAndFilesThatCannotBeWrittenAreFailuresToo) {
  // A file stands where the product's folder would go.
  std::filesystem::create_directories(NativePath(run_directory_.Join("阿里巴巴")));
  WriteNativeFile(run_directory_.Join("阿里巴巴/日志"), "a file in the way");

  ASSERT_EQ(Run(), RunEnd::kFinished);

  const std::string box = window_.EventsOf("message:").at(0);
  EXPECT_NE(box.find("个文件或文件夹未能写入"), std::string::npos) << box;
  const std::string log = Log();
  EXPECT_NE(log.find("could not make the folder "), std::string::npos) << log;
  EXPECT_NE(log.find("could not write "), std::string::npos) << log;
  EXPECT_EQ(Read("阿里巴巴/日志"), "a file in the way");
}

// A picture redirected again and again had a server that answered: its line says so,
// in the seller's language.
TEST(FailureReportTest, APictureRedirectedWithoutEndIsToldAsSuch) {
  const PictureFailure failure{"https://cbu01.alicdn.com/img/1.jpg", Utf8ToGbk("主图/1.jpg"),
                               PictureFailure::What::kTooManyRedirects, 0,
                               PictureFailure::Outcome::kPlaceholder};
  struct Case {
    const char* language;
    std::string line;
  };
  for (const Case& c : {
           Case{"en",
                "picture failed: https://cbu01.alicdn.com/img/1.jpg: too many redirects; "
                "wrote an empty placeholder 主图/1.jpg"},
           Case{"zh",
                "图片未能下载：https://cbu01.alicdn.com/img/1.jpg：过多重定向；写了空占位文件 "
                "主图/1.jpg"},
       }) {
    const ScopedEnv language("TESSALY_LANGUAGE", c.language);
    FailureReport report;
    EXPECT_EQ(report.PictureFailed(failure), c.line);
  }
}

}  // namespace
}  // namespace tessaly::testing
