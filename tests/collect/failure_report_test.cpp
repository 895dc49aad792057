#include "collect/failure_report.h"

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "base/file_primitives.h"
#include "base/gbk.h"
#include "marketplace_run_fixture.h"
#include "support/product_factory.h"
#include "support/scoped_language.h"
#include "text/text_primitives.h"

namespace tessaly::testing {
namespace {

class FailureReportRunTest : public MarketplaceRunTest {
 protected:
  FailureReportRunTest() {
    product_ = MakeProduct("150000000001", {.title = "日志", .gallery = 2});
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
  EXPECT_NE(box.find(GbkToUtf8(FailureLogPath(context_.runDirectory))), std::string::npos) << box;

  // The log: UTF-8 with a byte-order mark, CR LF, the run's time first.
  const std::string log = Log();
  const std::string heading = "\xEF\xBB\xBF采集时间：";
  ASSERT_EQ(log.rfind(heading, 0), 0u) << log;
  std::string shape = log.substr(heading.size(), log.find('\r') - heading.size());
  for (char& c : shape) c = std::isdigit(static_cast<unsigned char>(c)) ? 'd' : c;
  EXPECT_EQ(shape, "dddd-dd-dd dd:dd:dd");
  EXPECT_NE(log.find("\r\npicture failed: " + product_.gallery_images[1] +
                     ": not found (HTTP 404); wrote an empty placeholder "),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("; if it fails again, the picture is gone from the server\r\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n");

  // A run where everything arrives shows nothing and takes the old log away.
  marketplace_.SetImageStatus(product_.gallery_images[1], 0);
  FakeWindow again;
  again.links = window_.links;
  ASSERT_EQ(RunInWindow(context_, again), RunEnd::kFinished);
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
  // The line says why, and what to do about it.
  const std::string folder_line =
      "\r\ncould not make the folder " +
      tessaly::Utf8Path(ConcatText(context_.runDirectory, kPathSeparator, "阿里巴巴"_gbk,
                                   kPathSeparator, "日志"_gbk)) +
      ": a file with that name is in the folder's place; move or rename that file, then run "
      "again\r\n";
  EXPECT_NE(log.find(folder_line), std::string::npos) << folder_line << log;
  EXPECT_NE(log.find("\r\ncould not write "), std::string::npos) << log;
  EXPECT_EQ(Read("阿里巴巴/日志"), "a file in the way");
}

// A file in the category folder's place keeps out everything below it: each line
// names that file as the cause (not a folder above that is missing), and the box
// counts it once.
TEST_F(FailureReportRunTest, AFileInTheCategoryFoldersPlaceIsTheCauseOnEveryLine) {
  WriteNativeFile(run_directory_.Join("阿里巴巴"), "a file in the way");

  ASSERT_EQ(Run(), RunEnd::kFinished);

  const std::string blocker =
      tessaly::Utf8Path(ConcatText(context_.runDirectory, kPathSeparator, "阿里巴巴"_gbk));
  std::vector<std::string> lines;
  const std::string log = Log();
  for (std::size_t at = log.find("\r\n"); at != std::string::npos;) {
    const std::size_t end = log.find("\r\n", at + 2);
    if (end == std::string::npos) break;
    lines.push_back(log.substr(at + 2, end - at - 2));
    at = end;
  }
  ASSERT_GE(lines.size(), 3u) << log;
  EXPECT_EQ(lines[0], "could not make the folder " + blocker +
                          ": a file with that name is in the folder's place; move or rename "
                          "that file, then run again");
  for (std::size_t i = 1; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    EXPECT_NE(lines[i].find(": a file with that name is in the folder's place: " + blocker +
                            "; move or rename that file, then run again"),
              std::string::npos);
  }
  EXPECT_EQ(log.find("no such file"), std::string::npos) << log;
  const std::string box = window_.EventsOf("message:").at(0);
  EXPECT_EQ(box.rfind("message:提示|本次采集有 1 处没有完成：0 个页面未能获取，0 张图片未能下载，"
                      "1 个文件或文件夹未能写入。",
                      0),
            0u)
      << box;
  EXPECT_EQ(Read("阿里巴巴"), "a file in the way");
}

// Every line of the log says what went wrong in words, which product's page it
// was, and what to do; the address stays where a reader of the log finds it.
TEST(FailureReportTest, APageLineSaysWhatWentWrongWhichPageAndWhatToDo) {
  const Text address = "https://desc.example/offer/610000000003.html";
  using Page = PageFailure::Page;
  struct Case {
    PageFailure failure;
    std::string english;
    std::string chinese;
  };
  const std::vector<Case> cases = {
      {{Page::kDescriptionDocument, address, "610000000003", "503 Service Unavailable"},
       "page failed: https://desc.example/offer/610000000003.html: the description document of "
       "product 610000000003, server busy (HTTP 503); try again later",
       "页面未能获取：https://desc.example/offer/610000000003.html：宝贝 610000000003 "
       "的描述文档，服务器繁忙（HTTP 503）；请稍后再采集一次"},
      {{Page::kProductPage, address, "610000000003", "200 OK", true, 1200, 5000},
       "page failed: https://desc.example/offer/610000000003.html: the page of product "
       "610000000003, cut off: only 1200 of 5000 bytes arrived; run again; with resume = true "
       "in tessaly.ini the products collected completely are skipped",
       "页面不完整：https://desc.example/offer/610000000003.html：宝贝 610000000003 "
       "的页面，内容不完整，只收到 1200/5000 字节；请再采集一次；在 tessaly.ini "
       "打开续传（resume = true）后，已采完的宝贝会跳过"},
      {{Page::kProductPage, address, "610000000003", "200 OK", true, 1200, -1},
       "page failed: https://desc.example/offer/610000000003.html: the page of product "
       "610000000003, cut off after 1200 bytes; run again; with resume = true in tessaly.ini "
       "the products collected completely are skipped",
       "页面不完整：https://desc.example/offer/610000000003.html：宝贝 610000000003 "
       "的页面，内容不完整，只收到 1200 字节；请再采集一次；在 tessaly.ini "
       "打开续传（resume = true）后，已采完的宝贝会跳过"},
      {{Page::kProductPage, address, "610000000003", "429 Too Many Requests"},
       "page failed: https://desc.example/offer/610000000003.html: the page of product "
       "610000000003, too many requests (HTTP 429); wait a few minutes before the next run, or "
       "slow down with wait = 2-5 in tessaly.ini",
       "页面未能获取：https://desc.example/offer/610000000003.html：宝贝 610000000003 "
       "的页面，请求过于频繁（HTTP 429）；请过几分钟再采集，或在 tessaly.ini 里设置 wait = 2-5 "
       "放慢速度"},
      {{Page::kProductPage, address, "610000000003", "403 Forbidden"},
       "page failed: https://desc.example/offer/610000000003.html: the page of product "
       "610000000003, access refused (HTTP 403); update the cookies, then run again",
       "页面未能获取：https://desc.example/offer/610000000003.html：宝贝 610000000003 "
       "的页面，服务器拒绝访问（HTTP 403）；请更新 Cookie，然后再采集一次"},
      {{Page::kProductPage, address, "610000000003", "404 Not Found"},
       "page failed: https://desc.example/offer/610000000003.html: the page of product "
       "610000000003, not found (HTTP 404); check the link: the product may have been taken "
       "down",
       "页面未能获取：https://desc.example/offer/610000000003.html：宝贝 610000000003 "
       "的页面，服务器上找不到（HTTP 404）；请检查链接，宝贝可能已下架"},
      {{Page::kProductPage, address, "610000000003", "711 发送请求失败!"_gbk},
       "page failed: https://desc.example/offer/610000000003.html: the page of product "
       "610000000003, connection failed; check the network connection, then run again",
       "页面未能获取：https://desc.example/offer/610000000003.html：宝贝 610000000003 "
       "的页面，连接失败；请检查网络连接，然后再采集一次"},
      {{Page::kDescriptionDocument, address, "610000000003", "713 读取数据失败!"_gbk, false, 300,
        900},
       "page failed: https://desc.example/offer/610000000003.html: the description document of "
       "product 610000000003, cut off: only 300 of 900 bytes arrived; run again; with resume = "
       "true in tessaly.ini the products collected completely are skipped",
       "页面未能获取：https://desc.example/offer/610000000003.html：宝贝 610000000003 "
       "的描述文档，内容不完整，只收到 300/900 字节；请再采集一次；在 tessaly.ini "
       "打开续传（resume = true）后，已采完的宝贝会跳过"},
      {{Page::kDescriptionDocument, "ftp://desc.example/1.html", "610000000003",
        "701 解析URL地址失败!"_gbk},
       "page failed: ftp://desc.example/1.html: the description document of product "
       "610000000003, the address is not valid; send this line to the developers",
       "页面未能获取：ftp://desc.example/1.html：宝贝 610000000003 "
       "的描述文档，链接地址无效；请把这一行发给开发者"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.english);
    {
      const ScopedLanguage language(false);
      FailureReport report;
      EXPECT_EQ(report.PageFailed(c.failure), c.english);
    }
    const ScopedLanguage language(true);
    FailureReport report;
    EXPECT_EQ(report.PageFailed(c.failure), c.chinese);
  }
}

// 无法创建文件夹 …\详情图 says why, and the words come from the system's error.
TEST(FailureReportTest, AFolderOrFileThatCannotBeMadeSaysWhy) {
  const Text folder = Utf8ToGbk("D:\\我的 工具\\阿里巴巴\\杯子\\详情图");
  struct Case {
    std::error_code why;
    bool folder;
    std::string chinese;
  };
  for (const Case& c : {
           Case{std::make_error_code(std::errc::file_exists), true,
                "无法创建文件夹 D:\\我的 工具\\阿里巴巴\\杯子\\详情图："
                "同名文件占了文件夹的位置；请移走这个文件或给它改名，然后再采集一次"},
           Case{std::make_error_code(std::errc::no_space_on_device), false,
                "无法写入 D:\\我的 工具\\阿里巴巴\\杯子\\详情图："
                "磁盘已满；请检查磁盘空间，腾出空间后再采集一次"},
           Case{std::make_error_code(std::errc::read_only_file_system), false,
                "无法写入 D:\\我的 工具\\阿里巴巴\\杯子\\详情图："
                "磁盘是只读的；请把程序放到可以写入的磁盘上，然后再采集一次"},
           Case{std::make_error_code(std::errc::permission_denied), true,
                "无法创建文件夹 D:\\我的 工具\\阿里巴巴\\杯子\\详情图："
                "没有权限；请把程序放到有写入权限的文件夹里，然后再采集一次"},
           // Nothing known, nothing made up.
           Case{std::error_code(), true, "无法创建文件夹 D:\\我的 工具\\阿里巴巴\\杯子\\详情图"},
       }) {
    SCOPED_TRACE(c.chinese);
    const ScopedLanguage language(true);
    FailureReport report;
    EXPECT_EQ(report.NotWritten(folder, c.folder, c.why), c.chinese);
  }
}

// A picture redirected again and again had a server that answered: its line says so,
// in the seller's language.
TEST(FailureReportTest, APictureRedirectedWithoutEndIsToldAsSuch) {
  const PictureFailure failure{"https://cbu01.alicdn.com/img/1.jpg",
                               Utf8ToGbk("主图/1.jpg"),
                               PictureFailure::What::kTooManyRedirects,
                               0,
                               PictureFailure::Outcome::kPlaceholder,
                               {},
                               {}};
  struct Case {
    bool chinese;
    std::string line;
  };
  for (const Case& c : {
           Case{false,
                "picture failed: https://cbu01.alicdn.com/img/1.jpg: too many redirects; "
                "wrote an empty placeholder 主图/1.jpg; try again later"},
           Case{true,
                "图片未能下载：https://cbu01.alicdn.com/img/1.jpg：过多重定向；写了空占位文件 "
                "主图/1.jpg；请稍后再采集一次"},
       }) {
    const ScopedLanguage language(c.chinese);
    FailureReport report;
    EXPECT_EQ(report.PictureFailed(failure), c.line);
  }
}

}  // namespace
}  // namespace tessaly::testing
