/*
 * Checks how a collection run handles answers that are not what they claim to be. These include
 * web pages served where pictures belong, a stop that lands mid-transfer, titles carrying control
 * characters or run file names, page data too large to read, and a page with no main pictures.
 * Each fixture test edits one product, adds it to the fixture marketplace, pastes its link and
 * calls Run. It then reads the run directory, the window's recorded events, the log and the
 * product list. A table test of IsWebPageAnswer comes first.
 */
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "collect/picture_check.h"
#include "collect/product_list.h"
#include "marketplace_run_fixture.h"
#include "support/product_factory.h"
#include "support/scoped_language.h"

namespace tessaly::testing {
namespace {

// IsWebPageAnswer takes a content type and the first bytes of a body. As the rows show, a
// text/html type, in any case, with parameters or with spaces around it, means a web page whatever
// the bytes. Otherwise the head decides: an html tag or doctype, in either case, after leading
// whitespace. text/html5 and <htmlfoo match neither rule, and an empty type with an empty head is
// not a web page.
TEST(PictureCheckTest, TellsAWebPageFromAPicture) {
  struct Case {
    const char* type;
    std::string head;
    bool webPage;
  };
  const Case cases[] = {
      {"text/html", "\xFF\xD8\xFF\xE0", true},
      {"Text/HTML; charset=utf-8", "", true},
      {" text/html ", "GIF89a", true},
      {"image/jpeg", "<!DOCTYPE html><html>", true},
      {"image/jpeg", " \r\n\t<!doctype html>", true},
      {"", "<html lang=\"zh\">", true},
      {"", "<HTML>", true},
      {"application/octet-stream", "\xEF\xBB\xBF<html>", true},
      {"image/jpeg", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10), false},
      {"image/png", "\x89PNG\r\n\x1A\n", false},
      {"text/html5", "GIF89a", false},
      {"", "<htmlfoo", false},
      {"", "", false},
      {"video/mp4", "....ftypisom", false},
  };
  for (const Case& c : cases) {
    // Streaming the type and head names the failing row, which the loop alone would not show.
    EXPECT_EQ(IsWebPageAnswer(c.type, c.head), c.webPage) << c.type << " / " << c.head;
  }
}

class HostileAnswersTest : public MarketplaceRunTest {
 protected:
  // Every test starts from one product with id 777777777777 and title 外套, so its files land under
  // 阿里巴巴/外套. Product info is unticked, so only picture folders appear unless a test ticks it
  // again.
  HostileAnswersTest() {
    product_ = MakeProduct("777777777777", {.title = "外套"});
    window_.ticked[static_cast<int>(CheckBox::kProductInfo)] = false;
  }

  // Serves `address` as a page that announces 151 bytes, sends 37, then asks the
  // run to stop and trickles nothing more for up to five seconds.
  void StopWhileServing(const std::string& address) {
    const std::size_t hostStart = address.find("//") + 2;
    const std::size_t pathStart = address.find('/', hostStart);
    // Only the run context is captured, because the content provider needs nothing else to request
    // the stop.
    RunContext* context = &context_;
    marketplace_.Server().Handle(
        address.substr(hostStart, pathStart - hostStart), address.substr(pathStart),
        [context](const auto&, auto& response) {
          // The deadline is fixed once per request, so five seconds bound the whole answer, not
          // each chunk.
          const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
          // The answer announces 151 bytes but sends fewer, so whatever the run received is
          // incomplete when the stop arrives. The run must report this as a stop, not as a broken
          // page or a network fault.
          response.set_content_provider(
              151, "text/html", [context, until](std::size_t offset, std::size_t, auto& sink) {
                // The first call, at offset 0, writes 37 bytes. Every later call requests the
                // stop, waits 20 ms and keeps the answer open by returning true until the deadline
                // passes.
                if (offset == 0) return sink.write(std::string(37, 'x').data(), 37);
                context->stop.Request();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return std::chrono::steady_clock::now() < until;
              });
        });
  }

  void ExpectStopToldAsStop(bool duringDescription);

  // Tests edit this product before AddProduct; the stop helper also edits it.
  FixtureProduct product_;
};

// Picture 1 is served as text/html over an earlier file, and picture 2 as HTML labelled image/jpeg
// with nothing earlier in its place. Picture 3 is served normally. The earlier file is kept and
// picture 2 becomes an empty placeholder. Two failed pictures leave the product unrecorded and
// marked incomplete in the list.
TEST_F(HostileAnswersTest, WebPageInAPicturesPlaceIsAFailureAndNeverReplacesAFile) {
  // Chinese wording for the log and list, which the later searches expect.
  const ScopedLanguage language(true);
  // A login page answers 200 text/html; a portal sends HTML as a picture type.
  for (int i = 1; i <= 3; ++i) {
    product_.gallery_images.push_back(FixtureMarketplace::GalleryImage(product_.id, i));
  }
  window_.ticked[static_cast<int>(CheckBox::kSkuImages)] = false;
  window_.ticked[static_cast<int>(CheckBox::kDescriptionImages)] = false;
  std::filesystem::create_directories(run_directory_.Join("阿里巴巴/外套/主图"));
  // An earlier run's picture 1, which a web page answered in its place must not overwrite.
  WriteNativeFile(run_directory_.Join("阿里巴巴/外套/主图/1.jpg"), "earlier picture 1");
  marketplace_.AddProduct(product_);
  marketplace_.ServeBytes(product_.gallery_images[0],
                          std::make_shared<const std::string>("<html><body>请登录</body></html>"),
                          "text/html; charset=utf-8");
  marketplace_.ServeBytes(product_.gallery_images[1],
                          std::make_shared<const std::string>("\n <!DOCTYPE html><p>blocked"),
                          "image/jpeg");
  PasteLinks({product_.id});

  ASSERT_EQ(Run(), RunEnd::kFinished);

  EXPECT_EQ(Read("阿里巴巴/外套/主图/1.jpg"), "earlier picture 1");
  EXPECT_EQ(Read("阿里巴巴/外套/主图/2.jpg"), "");
  // Picture 3 shows that the product's good pictures are still saved.
  EXPECT_EQ(Read("阿里巴巴/外套/主图/3.jpg"),
            FixtureMarketplace::ImageBytes(product_.gallery_images[2]));
  const std::string folder = run_directory_.path() + "/阿里巴巴/外套/主图/";
  EXPECT_EQ(window_.EventsOf("picture-failed:"),
            (std::vector<std::string>{
                "picture-failed:" + product_.gallery_images[0] + "|" + folder +
                    "1.jpg|not a picture text/html; charset=utf-8|kept",
                "picture-failed:" + product_.gallery_images[1] + "|" + folder +
                    "2.jpg|not a picture image/jpeg|placeholder",
            }));
  // Not complete: a run that resumes asks for it again.
  EXPECT_TRUE(RecordedProducts().empty());
  const std::string log = Read("采集日志.txt");
  // The log quotes the content type exactly as the server sent it, parameters included.
  EXPECT_NE(log.find(product_.gallery_images[0] + "：返回的不是图片（text/html; charset=utf-8）"),
            std::string::npos)
      << log;
  EXPECT_NE(Read("阿里巴巴/商品清单.csv").find("不完整：图片失败 2"), std::string::npos);
}

// Whatever the stop cut short, the console, the log and the list say the run was
// stopped, never that the network failed.
void HostileAnswersTest::ExpectStopToldAsStop(bool duringDescription) {
  const ScopedLanguage language(true);
  // One description picture, so that the run has a description document to fetch after the product
  // page.
  product_.description_images = {FixtureMarketplace::DescriptionImage(product_.id, 1)};
  marketplace_.AddProduct(product_);
  const std::string address = duringDescription
                                  ? FixtureMarketplace::DescriptionAddress(product_.id)
                                  : FixtureMarketplace::ProductLink(product_.id);
  StopWhileServing(address);
  PasteLinks({product_.id});

  EXPECT_EQ(Run(), RunEnd::kStopped);

  // An absent log counts as an empty one, since a stopped run may never have written it.
  const std::string log = std::filesystem::exists(run_directory_.Join("采集日志.txt"))
                              ? Read("采集日志.txt")
                              : std::string();
  // No wording for an incomplete page, a page that was not fetched, the network or a failed
  // connection may appear.
  for (const char* fault : {"页面不完整", "页面未能获取", "网络", "连接失败"}) {
    EXPECT_EQ(log.find(fault), std::string::npos) << log;
  }
  const std::vector<std::string> failed = window_.EventsOf("page-failed:");
  if (!duringDescription) {
    // The page never came: the run's end tells of the stop, and nothing else does.
    EXPECT_TRUE(failed.empty()) << failed[0];
    return;
  }
  // Cut short during the description, the product page is reported failed exactly once, with
  // stopped as its reason.
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_TRUE(failed[0].starts_with("page-failed:" + address + "|")) << failed[0];
  EXPECT_TRUE(failed[0].ends_with("|stopped")) << failed[0];
  // The log names the interrupted address and the product id.
  EXPECT_NE(log.find("采集被中止：" + address + "：宝贝 " + product_.id), std::string::npos) << log;
  const std::string list = Read("阿里巴巴/商品清单.csv");
  EXPECT_NE(list.find("不完整：采集被中止"), std::string::npos) << list;
}

TEST_F(HostileAnswersTest, StopDuringTheProductPageIsAStop) { ExpectStopToldAsStop(false); }

TEST_F(HostileAnswersTest, StopDuringTheDescriptionDocumentIsAStop) { ExpectStopToldAsStop(true); }

// Only control characters are dropped from the title; the printable rest stays.
// "\x1B]0;owned\x07外套\x1B[2J\r红" loses the escape, bell and carriage return and becomes
// "]0;owned外套[2J红". That form is used for the folder, the info file, the list row and the log.
TEST_F(HostileAnswersTest, ControlCharactersOfATitleReachNoFileTerminalOrLog) {
  const ScopedLanguage language(true);
  product_.title = "\x1B]0;owned\x07外套\x1B[2J\r红";
  product_.item_number = "A\x1B[1m1";
  product_.gallery_images = {FixtureMarketplace::GalleryImage(product_.id, 1)};
  window_.ticked[static_cast<int>(CheckBox::kProductInfo)] = true;
  window_.ticked[static_cast<int>(CheckBox::kSkuImages)] = false;
  window_.ticked[static_cast<int>(CheckBox::kDescriptionImages)] = false;
  marketplace_.AddProduct(product_);
  // A failing picture makes the run write a log, so the title's form in the log can be checked.
  marketplace_.SetImageStatus(product_.gallery_images[0], 404);
  PasteLinks({product_.id});

  ASSERT_EQ(Run(), RunEnd::kFinished);

  const std::string shown = "]0;owned外套[2J红";
  EXPECT_TRUE(std::filesystem::is_directory(run_directory_.Join("阿里巴巴/" + shown)));
  // The info file is stored as GBK and is converted before it is searched.
  const std::string info = GbkToUtf8(Read("阿里巴巴/" + shown + "/" + product_.id + ".txt"));
  EXPECT_NE(info.find("标题：" + shown + "\r\n货号：A[1m1\r\n"), std::string::npos) << info;
  const std::vector<ProductListRow> rows = ReadProductList(Read("阿里巴巴/商品清单.csv"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].title, shown);
  EXPECT_EQ(rows[0].folder, shown);
  const std::string log = Read("采集日志.txt");
  EXPECT_NE(log.find(shown), std::string::npos) << log;
  // No escape or bell byte may remain anywhere in the log.
  EXPECT_EQ(log.find_first_of("\x1B\x07"), std::string::npos);
}

// A title equal to a run file's name gets a trailing underscore on its folder, so the list,
// overview and record files keep their places. 商品一览.HTML differs from the overview's name only in
// case and is still moved aside.
TEST_F(HostileAnswersTest, TitleOfARunFileNeverTakesThatFilesPlace) {
  for (const char* title : {"商品清单.csv", "商品一览.HTML", "采集记录.txt"}) {
    SCOPED_TRACE(title);
    // A fresh copy on each pass keeps one title from carrying into the next.
    FixtureProduct product = product_;
    product.title = title;
    product.gallery_images = {FixtureMarketplace::GalleryImage(product.id, 1)};
    window_.ticked[static_cast<int>(CheckBox::kSkuImages)] = false;
    window_.ticked[static_cast<int>(CheckBox::kDescriptionImages)] = false;
    marketplace_.AddProduct(product);
    PasteLinks({product.id});

    ASSERT_EQ(Run(), RunEnd::kFinished);

    EXPECT_TRUE(std::filesystem::is_regular_file(
        run_directory_.Join(std::string("阿里巴巴/") + title + "_/主图/1.jpg")));
    EXPECT_TRUE(std::filesystem::is_regular_file(run_directory_.Join("阿里巴巴/商品清单.csv")));
    EXPECT_TRUE(std::filesystem::is_regular_file(run_directory_.Join("阿里巴巴/商品一览.html")));
    EXPECT_EQ(RecordedProducts().size(), 1u);
    // Nothing failed, so no log.
    EXPECT_FALSE(std::filesystem::exists(run_directory_.Join("采集日志.txt")));
    // Clears the output so that the next title's checks see only their own folder.
    std::filesystem::remove_all(run_directory_.Join("阿里巴巴"));
  }
}

// The first link's page holds a gallery list far too large to read. The run saves that page under
// 未识别页面, logs it as too large and marks the list incomplete, then still collects the second
// product.
TEST_F(HostileAnswersTest, PageDataTooLargeToReadIsKeptAndTheNextProductIsCollected) {
  const ScopedLanguage language(true);
  // 400,000 empty objects: 1.2 MB of page, far more once parsed.
  std::string objects;
  // 400,000 repetitions of three bytes make 1,200,000 bytes before the surrounding markup.
  for (int i = 0; i < 400000; ++i) objects += "{},";
  const std::string hostile = "222222222222";
  const std::string page =
      "<html><body><script>window.context=(function(b,d){})(window.contextPath,"
      "{result:{data:{gallery:{fields:{offerImgList:[" +
      objects + "{}]}}}}});</script></body></html>";
  marketplace_.SetProductPage(hostile, page);
  product_.gallery_images = {FixtureMarketplace::GalleryImage(product_.id, 1)};
  window_.ticked[static_cast<int>(CheckBox::kSkuImages)] = false;
  window_.ticked[static_cast<int>(CheckBox::kDescriptionImages)] = false;
  marketplace_.AddProduct(product_);
  PasteLinks({hostile, product_.id});

  ASSERT_EQ(Run(), RunEnd::kFinished);

  EXPECT_EQ(Read("阿里巴巴/外套/主图/1.jpg"),
            FixtureMarketplace::ImageBytes(product_.gallery_images[0]));
  // Only the second product is recorded, so the oversized page does not count as collected.
  EXPECT_EQ(RecordedProducts(), std::vector<std::string>{product_.id + "\t1000"});
  EXPECT_EQ(Read("未识别页面/" + hostile + ".html"), page);
  const std::string log = Read("采集日志.txt");
  EXPECT_NE(log.find("页面数据过大：" + FixtureMarketplace::ProductLink(hostile)),
            std::string::npos)
      << log;
  EXPECT_NE(Read("阿里巴巴/商品清单.csv").find("不完整：页面数据过大"), std::string::npos);
}

TEST_F(HostileAnswersTest, TodaysPageWithATitleAndNoMainPictureIsNotComplete) {
  const ScopedLanguage language(true);
  // Both layouts must give the same outcome: the info file is written, the page is saved for
  // inspection and 未找到主图 is logged, but nothing is recorded.
  for (const PageLayout layout : {PageLayout::kCurrent, PageLayout::kModules}) {
    SCOPED_TRACE(PageLayoutName(layout));
    product_.layout = layout;
    // Today's pages list the options' pictures after the main ones: with none of
    // those either, the gallery list is empty.
    product_.skus = {};
    window_.ticked[static_cast<int>(CheckBox::kDescriptionImages)] = false;
    window_.ticked[static_cast<int>(CheckBox::kProductInfo)] = true;
    marketplace_.AddProduct(product_);
    PasteLinks({product_.id});

    ASSERT_EQ(Run(), RunEnd::kFinished);

    // The rest of the product is collected all the same.
    EXPECT_TRUE(std::filesystem::is_regular_file(
        run_directory_.Join("阿里巴巴/外套/" + product_.id + ".txt")));
    EXPECT_TRUE(RecordedProducts().empty());
    EXPECT_FALSE(Read("未识别页面/" + product_.id + ".html").empty());
    const std::string log = Read("采集日志.txt");
    EXPECT_NE(log.find("未找到主图：" + FixtureMarketplace::ProductLink(product_.id)),
              std::string::npos)
        << log;
    EXPECT_NE(Read("阿里巴巴/商品清单.csv").find("不完整：未找到主图"), std::string::npos);
    // Clears both output folders so that the second layout's checks see only their own files.
    std::filesystem::remove_all(run_directory_.Join("阿里巴巴"));
    std::filesystem::remove_all(run_directory_.Join("未识别页面"));
  }
}

}  // namespace
}  // namespace tessaly::testing
