/*
 * Drives whole collection runs against a fixture marketplace and checks what each product step
 * leaves behind: the folder tree, the information files and pictures, the window's events, the run
 * log and the record of complete products. Each test registers products or raw pages with
 * marketplace_, pastes their links, sets the window's check boxes or hooks, calls Run() and
 * compares the returned RunEnd and the resulting files. Hooks such as on_read_box fire while the
 * run is under way, so tests use them to change boxes or the cookie file between two products.
 * Run() may be called again in one test, and the record of complete products carries over between
 * those calls.
 */
#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/file_primitives.h"
#include "collect/addresses.h"
#include "collect/cookie_file.h"
#include "marketplace_run_fixture.h"
#include "support/product_factory.h"
#include "text/text_file.h"

namespace tessaly::testing {
namespace {

namespace fs = std::filesystem;
using ProductStepTest = MarketplaceRunTest;
using Cookies = std::vector<std::optional<std::string>>;

// Every fixture product shares one price and takes its item number from the first four digits of
// its id, so "111111111111" gets "A-1111", which is what the expected information files repeat.
FixtureProduct Product(const std::string& id, const std::string& title) {
  return MakeProduct(id, {.title = title, .price = "58.00", .itemNumber = "A-" + id.substr(0, 4)});
}

// With every box ticked, one product yields its information file plus one folder per picture kind,
// each picture named by its position or, for SKU pictures, by the SKU's name.
TEST_F(ProductStepTest, WritesTheInformationFileAndAllThreeImageFolders) {
  FixtureProduct product = Product("111111111111", "2023新款女装连衣裙");
  product.gallery_images = {FixtureMarketplace::GalleryImage(product.id, 1),
                            FixtureMarketplace::GalleryImage(product.id, 2),
                            FixtureMarketplace::GalleryImage(product.id, 3)};
  product.description_images = {FixtureMarketplace::DescriptionImage(product.id, 1),
                                FixtureMarketplace::DescriptionImage(product.id, 2)};
  product.skus = {{"红色", FixtureMarketplace::SkuImage(product.id, 1)},
                  {"蓝色", FixtureMarketplace::SkuImage(product.id, 2)}};
  marketplace_.AddProduct(product);
  PasteLinks({product.id});

  // Run() returns how the run ended; kFinished means every pasted link was worked through.
  EXPECT_EQ(Run(), RunEnd::kFinished);

  const std::string folder = "阿里巴巴/2023新款女装连衣裙/";
  const std::string info = InfoFile(product.id, product.title, "A-1111", "58.00");
  // No category is typed here, so the product folder goes under the default category folder.
  EXPECT_EQ(Tree(), TreeOf({
                        "阿里巴巴/",
                        "阿里巴巴/2023新款女装连衣裙/",
                        FileLine(folder + "111111111111.txt", info),
                        folder + "主图/",
                        ImageLine(folder + "主图/1.jpg", product.gallery_images[0]),
                        ImageLine(folder + "主图/2.jpg", product.gallery_images[1]),
                        ImageLine(folder + "主图/3.jpg", product.gallery_images[2]),
                        folder + "详情图/",
                        ImageLine(folder + "详情图/1.jpg", product.description_images[0]),
                        ImageLine(folder + "详情图/2.jpg", product.description_images[1]),
                        folder + "SKU图/",
                        ImageLine(folder + "SKU图/红色.jpg", product.skus[0].second),
                        ImageLine(folder + "SKU图/蓝色.jpg", product.skus[1].second),
                    }));
  // The tree only lists entries, so the file contents are compared directly as well, for one text
  // file and one picture.
  EXPECT_EQ(Read(folder + "111111111111.txt"), info);
  EXPECT_EQ(Read(folder + "主图/2.jpg"), FixtureMarketplace::ImageBytes(product.gallery_images[1]));

  // The boxes read in the steps' order; the pictures, fetched several at once while
  // the run goes on, each announced once it is on disk, in the order asked for.
  std::vector<std::string> steps;
  // rfind with position 0 is a starts-with test; only box reads and picture announcements are
  // kept, in the order they were raised.
  for (const std::string& event : window_.Events()) {
    if (event.rfind("read:", 0) == 0 || event.rfind("image:", 0) == 0) steps.push_back(event);
  }
  const std::string root = run_directory_.path() + "/" + folder;
  EXPECT_EQ(steps, (std::vector<std::string>{
                       "read:4", "read:1", "read:3", "read:2", "image:" + root + "主图/1.jpg",
                       "image:" + root + "主图/2.jpg", "image:" + root + "主图/3.jpg",
                       "image:" + root + "详情图/1.jpg", "image:" + root + "详情图/2.jpg",
                       "image:" + root + "SKU图/红色.jpg", "image:" + root + "SKU图/蓝色.jpg"}));
}

TEST_F(ProductStepTest, ProductsWithTheSameTitleShareOneFolderInATypedCategory) {
  // Two products with the same title, the first with two gallery pictures and the second with one.
  FixtureProduct first = Product("111111111111", "同款");
  first.gallery_images = {FixtureMarketplace::GalleryImage(first.id, 1),
                          FixtureMarketplace::GalleryImage(first.id, 2)};
  FixtureProduct second = Product("222222222222", "同款");
  second.gallery_images = {FixtureMarketplace::GalleryImage(second.id, 1)};
  marketplace_.AddProduct(first);
  marketplace_.AddProduct(second);
  PasteLinks({first.id, second.id});
  // A typed category replaces the default folder name.
  window_.category = "女装";
  // Only the main pictures and information files are wanted, which keeps the tree down to what the
  // shared folder shows.
  window_.ticked[static_cast<int>(CheckBox::kDescriptionImages)] = false;
  window_.ticked[static_cast<int>(CheckBox::kSkuImages)] = false;

  EXPECT_EQ(Run(), RunEnd::kFinished);

  // The second product's pictures count from 1 again and overwrite the first's.
  EXPECT_EQ(
      Tree(),
      TreeOf({
          "女装/",
          "女装/同款/",
          FileLine("女装/同款/111111111111.txt", InfoFile(first.id, "同款", "A-1111", "58.00")),
          FileLine("女装/同款/222222222222.txt", InfoFile(second.id, "同款", "A-2222", "58.00")),
          "女装/同款/主图/",
          ImageLine("女装/同款/主图/1.jpg", second.gallery_images[0]),
          ImageLine("女装/同款/主图/2.jpg", first.gallery_images[1]),
      }));
  // The bytes prove 1.jpg now holds the second product's picture; 2.jpg still holds the first
  // product's second one because nothing overwrote it.
  EXPECT_EQ(Read("女装/同款/主图/1.jpg"), FixtureMarketplace::ImageBytes(second.gallery_images[0]));
}

TEST_F(ProductStepTest, TitlesBecomeFolderNamesThatStayInTheCategoryFolder) {
  // One hundred three-byte characters, longer than the folder name the run allows.
  std::string longTitle;
  for (int i = 0; i < 100; ++i) longTitle += "长";
  std::string cutTitle;  // 85 characters: 255 bytes of UTF-8
  for (int i = 0; i < 85; ++i) cutTitle += "长";
  struct Case {
    std::string title;     // in the page
    std::string folder;    // on disk
    std::string recorded;  // in the information file: sanitised, never shortened
  };
  const std::vector<Case> cases = {
      {"春装/夏装?新款", "春装_夏装_新款", "春装_夏装_新款"},
      {"a\\b*c|d", "a_b_c_d", "a_b_c_d"},
      {"..", "_", ".."},
      {".", "_", "."},
      {" . ", "_", " . "},
      {longTitle, cutTitle, longTitle},
  };
  std::vector<std::string> ids;
  std::set<std::string> expected = {"阿里巴巴/"};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Eleven ones followed by the case number, so the first case is "111111111111" and the ".."
    // case is "111111111113".
    const std::string id = std::string(11, '1') + std::to_string(i + 1);
    marketplace_.AddProduct(Product(id, cases[i].title));
    ids.push_back(id);
    const std::string folder = "阿里巴巴/" + cases[i].folder + "/";
    expected.insert(folder);
    expected.insert(
        FileLine(folder + id + ".txt", InfoFile(id, cases[i].recorded, "A-1111", "58.00")));
  }
  PasteLinks(ids);
  // Clearing boxes 1 to 3 leaves only the information step, as the expected tree of folders and
  // text files shows.
  for (int box = 1; box <= 3; ++box) window_.ticked[box] = false;

  EXPECT_EQ(Run(), RunEnd::kFinished);

  // expected is a set, so the tree is compared against its entries in sorted order.
  EXPECT_EQ(Tree(), TreeOf({expected.begin(), expected.end()}));
  EXPECT_EQ(Read("阿里巴巴/春装_夏装_新款/111111111111.txt"),
            InfoFile("111111111111", "春装_夏装_新款", "A-1111", "58.00"));
  // The file of the ".." product sits in the "_" folder but still records the title as "..".
  EXPECT_EQ(Read("阿里巴巴/_/111111111113.txt"), InfoFile("111111111113", "..", "A-1111", "58.00"));
}

TEST_F(ProductStepTest, PageWithoutTitleOrFieldsPutsTheFilesIntoTheCategoryFolder) {
  // A product made without a title, price or item number, with one gallery picture.
  FixtureProduct product = MakeProduct("333333333333", {.gallery = 1});
  marketplace_.AddProduct(product);
  PasteLinks({product.id});
  window_.ticked[static_cast<int>(CheckBox::kSkuImages)] = false;

  // Without a title there is no product folder, so the text file and picture folders land directly
  // in the category folder; the description folder is created even though it stays empty.
  EXPECT_EQ(Run(), RunEnd::kFinished);

  // The page no reader understood is kept beside the run's log, as it came.
  EXPECT_EQ(Tree(),
            TreeOf({
                "阿里巴巴/",
                FileLine("阿里巴巴/333333333333.txt", InfoFile(product.id, "", "", "")),
                "阿里巴巴/主图/",
                ImageLine("阿里巴巴/主图/1.jpg", product.gallery_images[0]),
                "阿里巴巴/详情图/",
                "未识别页面/",
                FileLine("未识别页面/333333333333.html", FixtureMarketplace::RenderPage(product)),
            }));
}

// Only the second product is registered, so the first link gets a 404.
TEST_F(ProductStepTest, UnreachablePageStillMakesTheFolderAndTheRunGoesOn) {
  // No page is served for the first product: the server answers 404 "not found".
  marketplace_.AddProduct(Product("222222222222", "第二个"));
  PasteLinks({"111111111111", "222222222222"});
  for (int box = 1; box <= 3; ++box) window_.ticked[box] = false;

  EXPECT_EQ(Run(), RunEnd::kFinished);

  // The failed product still gets its information file in the category folder, and the second
  // product is collected after it.
  EXPECT_TRUE(NativeExists(run_directory_.Join("阿里巴巴/111111111111.txt")));
  EXPECT_TRUE(NativeExists(run_directory_.Join("阿里巴巴/第二个/222222222222.txt")));
}

TEST_F(ProductStepTest, PagesThatDoNotArriveWholeAreToldAndTheRunGoesOn) {
  // 111111111111 is not served (404); 222222222222 names a description document
  // that cannot be requested; 333333333333 breaks off part-way; 444444444444 is whole
  // and has no description at all, which is no failure.
  FixtureProduct described = Product("222222222222", "描述");
  // A description address with a scheme the run cannot request.
  const std::string unusable = "ftp://itemcdn.1688.com/1688offer/222222222222.html";
  // The page is given in GBK with just a title and a div naming the description document.
  marketplace_.SetProductPage(described.id,
                              Utf8ToGbk("<meta property=\"og:title\" content=\"描述\"/>"
                                        "<div data-tfs-url=\"" +
                                        unusable + "\"></div>"));
  const std::string page = FixtureMarketplace::RenderPage(Product("333333333333", "断开"));
  // A custom handler replaces the normal page for this product: it promises the full page size but
  // sends only half of it.
  marketplace_.Server().Handle(
      hosts::kProductHost, FixtureMarketplace::ProductPagePath("333333333333"),
      [page](const auto&, auto& response) {
        response.set_content_provider(
            page.size(), "text/html",
            [page](std::size_t offset, std::size_t, httplib::DataSink& sink) {
              // The first call, at offset 0, writes half the page and returns true; the next call
              // comes at that half-way offset and returns false, which aborts the response.
              if (offset > 0) return false;  // closes the connection mid-body
              sink.write(page.data(), page.size() / 2);
              return true;
            });
      });
  marketplace_.AddProduct(Product("444444444444", "完整"));
  // Pictures other than the description pictures are unticked, so each page's fate is judged on
  // the page and its description alone.
  PasteLinks({"111111111111", "222222222222", "333333333333", "444444444444"});
  window_.ticked[static_cast<int>(CheckBox::kMainImages)] = false;
  window_.ticked[static_cast<int>(CheckBox::kSkuImages)] = false;

  // Failed pages do not end the run: it still finishes, and the fourth product is collected.
  EXPECT_EQ(Run(), RunEnd::kFinished);

  // Each failure event carries the address and the status line; the cut-off page arrived with 200
  // OK but is marked "cut off".
  EXPECT_EQ(
      window_.EventsOf("page-failed:"),
      (std::vector<std::string>{
          "page-failed:" + FixtureMarketplace::ProductLink("111111111111") + "|404 Not Found",
          "page-failed:" + unusable + "|701 解析URL地址失败!",
          "page-failed:" + FixtureMarketplace::ProductLink("333333333333") + "|200 OK|cut off",
      }));
  // The log names each product and its page in words, with how much of a page
  // that broke off arrived.
  const std::string log = ReadNativeFile(run_directory_.Join("采集日志.txt"));
  // The byte counts in the cut-off line are computed from the page itself, half of its size out of
  // the whole.
  for (const std::string& line : {
           "page failed: " + FixtureMarketplace::ProductLink("111111111111") +
               ": the page of product 111111111111, not found (HTTP 404); check the link: the "
               "product may have been taken down\r\n",
           "page failed: " + unusable +
               ": the description document of product 222222222222, the address is not valid; "
               "send this line to the developers\r\n",
           "page failed: " + FixtureMarketplace::ProductLink("333333333333") +
               ": the page of product 333333333333, cut off: only " +
               std::to_string(page.size() / 2) + " of " + std::to_string(page.size()) +
               " bytes arrived; run again; with resume = true in tessaly.ini the products "
               "collected completely are skipped\r\n",
       }) {
    // The whole log is printed alongside a missing line so the mismatch can be seen.
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  }
  EXPECT_TRUE(NativeExists(run_directory_.Join("阿里巴巴/完整/444444444444.txt")));
}

TEST_F(ProductStepTest, Utf8PageIsDecodedIntoTheGbkInformationFile) {
  // The title mixes Latin letters, a space and a middle dot, all of which must survive into the
  // folder name.
  FixtureProduct product = Product("444444444444", "纯棉T恤 男款·夏");
  product.item_number = "货号值";
  product.price = "￥39.90";
  // The page is served as UTF-8 rather than the fixture's usual encoding.
  product.charset = "utf-8";
  product.skus = {{"深灰色", FixtureMarketplace::SkuImage(product.id, 1)}};
  marketplace_.AddProduct(product);
  PasteLinks({product.id});

  EXPECT_EQ(Run(), RunEnd::kFinished);

  const std::string folder = "阿里巴巴/纯棉T恤 男款·夏/";
  // InfoFile produces the expected GBK text, so a match shows the UTF-8 fields were converted.
  EXPECT_EQ(Read(folder + "444444444444.txt"),
            InfoFile(product.id, "纯棉T恤 男款·夏", "货号值", "￥39.90"));
  EXPECT_TRUE(NativeExists(run_directory_.Join(folder + "SKU图/深灰色.jpg")));
}

// Each step reads its box only when it is reached, so a box changed part-way through a product
// takes effect for that product's later steps.
TEST_F(ProductStepTest, CheckBoxesAreReadForEachProductWhenTheirStepIsDue) {
  FixtureProduct first = Product("111111111111", "第一");
  first.gallery_images = {FixtureMarketplace::GalleryImage(first.id, 1)};
  first.skus = {{"红色", FixtureMarketplace::SkuImage(first.id, 1)}};
  FixtureProduct second = Product("222222222222", "第二");
  second.gallery_images = {FixtureMarketplace::GalleryImage(second.id, 1)};
  second.skus = {{"红色", FixtureMarketplace::SkuImage(second.id, 1)}};
  marketplace_.AddProduct(first);
  marketplace_.AddProduct(second);
  PasteLinks({first.id, second.id});
  // Description pictures are off from the start, keeping the tree to main pictures, SKU pictures
  // and information files.
  window_.ticked[static_cast<int>(CheckBox::kDescriptionImages)] = false;
  // Cleared while the first product's main pictures are due: the information box
  // was already read for it, the SKU box not yet.
  window_.on_read_box = [this](CheckBox box) {
    if (box == CheckBox::kMainImages) {
      window_.ticked[static_cast<int>(CheckBox::kProductInfo)] = false;
      window_.ticked[static_cast<int>(CheckBox::kSkuImages)] = false;
    }
  };

  EXPECT_EQ(Run(), RunEnd::kFinished);

  // The first product keeps its information file but gets no SKU picture; the second gets neither,
  // only its main picture.
  EXPECT_EQ(
      Tree(),
      TreeOf({
          "阿里巴巴/",
          "阿里巴巴/第一/",
          FileLine("阿里巴巴/第一/111111111111.txt", InfoFile(first.id, "第一", "A-1111", "58.00")),
          "阿里巴巴/第一/主图/",
          ImageLine("阿里巴巴/第一/主图/1.jpg", first.gallery_images[0]),
          "阿里巴巴/第二/",
          "阿里巴巴/第二/主图/",
          ImageLine("阿里巴巴/第二/主图/1.jpg", second.gallery_images[0]),
      }));
  std::vector<std::string> reads;
  for (const std::string& event : window_.Events()) {
    if (event.rfind("read:", 0) == 0) reads.push_back(event.substr(5));
  }
  // All four boxes are still read for each product, ticked or not, in the same order both times.
  EXPECT_EQ(reads, (std::vector<std::string>{"4", "1", "3", "2", "4", "1", "3", "2"}));
  // The record of complete products says what each one got (主图, SKU图, 描述图,
  // 宝贝信息), as its steps read the boxes.
  EXPECT_EQ(RecordedProducts(),
            (std::vector<std::string>{"111111111111\t1001", "222222222222\t1000"}));
}

// Every run keeps the record, resuming or not, so a run the wall cuts short can be
// resumed; a product with anything missing stays out of it.
TEST_F(ProductStepTest, OnlyProductsCollectedCompletelyAreRecorded) {
  // Has no pictures at all, so every ticked step succeeds.
  FixtureProduct whole = Product("111111111111", "完整");
  FixtureProduct missing = Product("222222222222", "缺图");
  missing.gallery_images = {FixtureMarketplace::GalleryImage(missing.id, 1)};
  FixtureProduct walled = Product("333333333333", "墙");
  // This product meets the wall, which ends the run as kAntiScraping.
  walled.wall = true;
  marketplace_.AddProduct(whole);
  marketplace_.AddProduct(missing);
  marketplace_.AddProduct(walled);
  // The missing product's only picture answers 404, so that product is incomplete.
  marketplace_.SetImageStatus(missing.gallery_images[0], 404);
  PasteLinks({whole.id, missing.id, walled.id});

  // The run stops at the walled third product, yet the complete first one is already recorded.
  EXPECT_EQ(Run(), RunEnd::kAntiScraping);

  // Only the whole product is recorded: the missing one had a failed picture and the walled one
  // never finished.
  EXPECT_EQ(RecordedProducts(), (std::vector<std::string>{"111111111111\t1111"}));

  // Collected again, with other boxes and then the same: one line for each.
  window_.ticked[static_cast<int>(CheckBox::kSkuImages)] = false;
  // With the SKU box cleared, the same product is recorded again with its SKU flag at 0, giving
  // 1011.
  EXPECT_EQ(Run(), RunEnd::kAntiScraping);
  window_.ticked[static_cast<int>(CheckBox::kSkuImages)] = true;
  // Ticking it again gives 1111 a second time, and the record still shows it once.
  EXPECT_EQ(Run(), RunEnd::kAntiScraping);
  EXPECT_EQ(RecordedProducts(),
            (std::vector<std::string>{"111111111111\t1011", "111111111111\t1111"}));
}

// The cookie file is written from the hook during one product's information step and must be in
// effect for the next product's page request.
TEST_F(ProductStepTest, CookieFileIsReadAgainForEveryProduct) {
  const std::vector<std::string> ids = {"111111111111", "222222222222", "333333333333"};
  for (const std::string& id : ids) marketplace_.AddProduct(Product(id, "商品" + id));
  PasteLinks(ids);
  // Only the information step stays on, so each product makes one page request.
  for (int box = 1; box <= 3; ++box) window_.ticked[box] = false;
  // The settings window saves a value between two products, later an empty one.
  int productsSeen = 0;
  window_.on_read_box = [&](CheckBox box) {
    if (box != CheckBox::kProductInfo) return;
    ++productsSeen;
    // Written during the first product's step, so only the second product's page request can carry
    // it.
    if (productsSeen == 1) WriteCookieFile(context_, "cna=abc; _tb_token_=x1");
    // An empty file means the third request carries no cookie at all.
    if (productsSeen == 2) WriteCookieFile(context_, "");
  };

  EXPECT_EQ(Run(), RunEnd::kFinished);

  // One entry per page request, in order; nullopt stands for a request without a Cookie header.
  EXPECT_EQ(marketplace_.ProductPageCookies(),
            (Cookies{std::nullopt, "cna=abc; _tb_token_=x1", std::nullopt}));
}

// Asked for every product, the file is read (and an export parsed) again only when
// it changed: a large export once, not once a product.
TEST_F(ProductStepTest, CookieFileIsReadAgainOnlyWhenItChanged) {
  const std::vector<std::string> ids = {"111111111111", "222222222222", "333333333333"};
  for (const std::string& id : ids) marketplace_.AddProduct(Product(id, "商品" + id));
  PasteLinks(ids);
  for (int box = 1; box <= 3; ++box) window_.ticked[box] = false;
  // The path is kept in UTF-8 for the native file helpers.
  const std::string file = GbkToUtf8(CookieFilePath(context_));
  WriteNativeFile(file, "sid=first");
  std::atomic<int> reads = 0;
  // Counts every read of the cookie file's path, from whichever thread makes it.
  context_.files.readObserver = [&reads, path = CookieFilePath(context_)](const Text& read) {
    if (read == path) ++reads;
  };
  int productsSeen = 0;
  std::vector<int> readsByProduct;  // the reads so far when each product's step ends
  window_.on_read_box = [&](CheckBox box) {
    if (box != CheckBox::kProductInfo) return;
    // Recorded before any rewrite, so each entry is the number of reads made up to that product's
    // information step.
    readsByProduct.push_back(reads);
    // As many bytes as before, written in place: only the time tells.
    if (++productsSeen == 2) {
      // "sid=first" and "sid=third" have the same length, so the file only looks changed through
      // its modification time, which is moved two seconds past the old one.
      const fs::file_time_type written = fs::last_write_time(NativePath(file));
      WriteNativeFile(file, "sid=third");
      fs::last_write_time(NativePath(file), written + std::chrono::seconds(2));
    }
  };

  EXPECT_EQ(Run(), RunEnd::kFinished);

  // One read for the first product, none for the unchanged second, and one more for the third
  // after the rewrite.
  EXPECT_EQ(readsByProduct, (std::vector<int>{1, 1, 2}));
  EXPECT_EQ(reads, 2);
  // The third page request carries the new value, the first two the old one.
  EXPECT_EQ(marketplace_.ProductPageCookies(), (Cookies{"sid=first", "sid=first", "sid=third"}));
}

TEST_F(ProductStepTest, ACookieFileTooLargeToReadIsToldOnceARunAndSendsNoCookie) {
  const std::vector<std::string> ids = {"111111111111", "222222222222"};
  for (const std::string& id : ids) marketplace_.AddProduct(Product(id, "商品" + id));
  PasteLinks(ids);
  for (int box = 1; box <= 3; ++box) window_.ticked[box] = false;
  const std::string file = GbkToUtf8(CookieFilePath(context_));
  WriteNativeFile(file, "sid=1");
  // Growing the file to one byte over the limit leaves a sparse hole rather than writing data.
  fs::resize_file(NativePath(file), kTextFileLimit + 1);  // a hole: nothing is written
  const std::string box =
      "message:提示|Cookie 文件 " + file + " 超过 64 MB，无法读取，商品页面的请求将不带 Cookie。";

  // Two runs, to show the warning comes once per run rather than once in all.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    EXPECT_EQ(Run(), RunEnd::kFinished);
  }

  EXPECT_EQ(window_.EventsOf("message:"), (std::vector<std::string>{box, box}));
  // Two products in each of two runs make four page requests, none with a cookie.
  EXPECT_EQ(marketplace_.ProductPageCookies(), (Cookies(4, std::nullopt)));
}

// Parameterised on how the wall shows itself: true uses a product flagged as walled, false a page
// that shows the wall's marker image.
class WallTest : public MarketplaceRunTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WallTest, StopsTheRunAndOpensTheSettingsWindowFromTheRunsThread) {
  const std::string blocked = "111111111111";
  if (GetParam()) {
    FixtureProduct wall = MakeProduct(blocked);
    wall.wall = true;
    marketplace_.AddProduct(wall);
  } else {
    // A page whose only sign of the wall is an img tag pointing at the marker image address.
    marketplace_.SetProductPage(
        blocked,
        "<html><head><meta property=\"og:title\" content=\"wall\"/></head><body><img src=\"" +
            GbkToUtf8(WallMarkerImageAddress()) + "\"/></body></html>");
  }
  marketplace_.AddProduct(Product("222222222222", "下一个"));
  PasteLinks({blocked, "222222222222"});
  // Start is disabled here so the test can check the run enables it again when it stops at the
  // wall.
  window_.SetStartEnabled(false);
  std::thread::id settingsThread;
  std::string addressWhenOpened;
  // Records which thread opens the settings window and what cookie page the context holds at that
  // moment.
  window_.on_settings_window = [&] {
    settingsThread = std::this_thread::get_id();
    addressWhenOpened = GbkToUtf8(context_.cookiePage.Get());
  };

  RunEnd end = RunEnd::kFinished;
  // The run goes on its own thread so the settings window's thread can be told apart from the
  // test's.
  std::thread worker([&] { end = Run(); });
  const std::thread::id workerId = worker.get_id();
  worker.join();

  EXPECT_EQ(end, RunEnd::kAntiScraping);
  EXPECT_EQ(settingsThread, workerId);
  EXPECT_EQ(addressWhenOpened, FixtureMarketplace::ProductLink(blocked));
  // The cookie page is left pointing at the blocked product's link after the run.
  EXPECT_EQ(GbkToUtf8(context_.cookiePage.Get()), FixtureMarketplace::ProductLink(blocked));
  const std::vector<std::string> events = window_.Events();
  ASSERT_GE(events.size(), 3u);
  // The last three events show the order at the wall: the status text, then Start enabled, then
  // the settings window.
  EXPECT_EQ(
      std::vector<std::string>(events.end() - 3, events.end()),
      (std::vector<std::string>{"status:遇到防采集，请更新cookies", "enabled:1", "settings"}));
  EXPECT_EQ(window_.Statuses(),
            (std::vector<std::string>{"程序启动......", "共检测到 2 个宝贝，正在下载第 1 个",
                                      "遇到防采集，请更新cookies"}));
  EXPECT_TRUE(window_.start_enabled());
  // The run stops before anything is written, and the second product's page is never requested.
  EXPECT_EQ(Tree(), "");
  EXPECT_EQ(marketplace_.PathsRequested(hosts::kProductHost),
            std::vector<std::string>{"/offer/111111111111.html"});
}

INSTANTIATE_TEST_SUITE_P(LoginTextOrMarkerImage, WallTest, ::testing::Bool());

// The marketplace refuses the whole network: new cookies would not help, so the
// seller is told to wait or change network, and no settings window opens.
TEST_F(ProductStepTest, ARefusedNetworkStopsTheRunWithoutTheSettingsWindow) {
  // A page whose script config says "deny" with a reason, which the run takes as the whole network
  // being refused.
  const std::string blocked = "1007511748868";
  marketplace_.SetProductPage(
      blocked,
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><script>"
      "window._config_ = {\"action\":\"deny\",\"HOST\":\"detail.1688.com\",\"reason\":"
      "\"cloud_ip_bl\"};</script></body></html>");
  marketplace_.AddProduct(Product("222222222222", "下一个"));
  PasteLinks({blocked, "222222222222"});

  EXPECT_EQ(Run(), RunEnd::kAntiScraping);

  const std::string words =
      "遇到防采集：当前网络被拒绝访问，更新 Cookie 无用，请稍后再试或更换网络";
  EXPECT_EQ(window_.Statuses().back(), words);
  // Unlike the wall, no settings window opens; the same words go to the status line and to a
  // message box.
  EXPECT_TRUE(window_.EventsOf("settings").empty());
  EXPECT_EQ(window_.EventsOf("message:"), std::vector<std::string>{"message:提示|" + words});
  EXPECT_TRUE(window_.start_enabled());
  EXPECT_EQ(Tree(), "");
  EXPECT_EQ(marketplace_.PathsRequested(hosts::kProductHost),
            std::vector<std::string>{"/offer/" + blocked + ".html"});
}

// A page that declares its character set only after its first 1024 bytes is read
// by what its answer says, else by what its bytes are.
TEST_F(ProductStepTest, APageWithoutAnEarlyCharsetIsReadByItsAnswer) {
  // About 1100 bytes of comment push any later declaration past the first 1024 bytes of the page.
  const std::string filler = "<!-- " + std::string(1100, '-') + " -->\n";
  const auto page = [&](const std::string& declaration) {
    return "<!DOCTYPE html><html><head>" + filler + declaration +
           "<meta property=\"og:title\" content=\"纯棉T恤\"/></head><body></body></html>";
  };
  struct Case {
    const char* name;
    std::string body;
    std::string type;
    std::string title;
  };
  // The cases cover a late UTF-8 declaration with and without a Content-Type charset, GBK declared
  // nowhere or only in the Content-Type, and an early GBK declaration overruling a UTF-8
  // Content-Type.
  const Case cases[] = {
      {"UTF-8 declared late and in the Content-Type", page("<meta charset=\"UTF-8\">"),
       "text/html; charset=UTF-8", "纯棉T恤"},
      {"UTF-8 declared late, the Content-Type silent", page("<meta charset=\"UTF-8\">"),
       "text/html", "纯棉T恤"},
      {"GBK declared nowhere", Utf8ToGbk(page("")), "text/html", "纯棉T恤"},
      {"GBK in the Content-Type alone", Utf8ToGbk(page("")), "text/html; charset=GBK", "纯棉T恤"},
      {"an early declaration outweighs the Content-Type",
       Utf8ToGbk("<meta charset=\"gbk\">" + page("")), "text/html; charset=UTF-8", "纯棉T恤"},
  };
  std::vector<std::string> ids;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Appending the index gives twelve-digit ids, "700000000000" to "700000000004".
    ids.push_back("70000000000" + std::to_string(i));
    // The bytes are served unchanged with the case's Content-Type, so the run sees exactly the
    // body and header the case describes.
    marketplace_.ServeBytes(FixtureMarketplace::ProductLink(ids.back()),
                            std::make_shared<const std::string>(cases[i].body), cases[i].type);
  }
  PasteLinks(ids);

  EXPECT_EQ(Run(), RunEnd::kFinished);

  // The pages carry only a title, so each information file has empty item number and price fields.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(Read("阿里巴巴/" + cases[i].title + "/" + ids[i] + ".txt"),
              InfoFile(ids[i], cases[i].title, "", ""))
        << cases[i].name;
  }
}

}  // namespace
}  // namespace tessaly::testing
