#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "base/gbk.h"
#include "collect/listing_tables.h"
#include "collect/overview_page.h"
#include "collect/product_list.h"
#include "collector_process.h"
#include "config/hosts.h"
#include "demo_catalogue.h"
#include "support/fixture_marketplace.h"
#include "support/product_factory.h"
#include "support/product_lists.h"
#include "support/raw_server.h"
#include "support/temp_dir.h"

namespace tessaly::testing {
namespace {

using Lines = std::vector<std::string>;

const char kStarted[] = "程序启动......";
// The app's 下载完毕,点击查看！ asks for a click; the collector says where the files are.
const char kFinishedStart[] = "下载完毕 (finished): the files are in ";

FixtureProduct Shirt() {
  return MakeProduct("610000000001", {.title = "夏季新款/纯棉T恤",
                                      .price = "12.50",
                                      .itemNumber = "T-001",
                                      .gallery = 2,
                                      .description = 2,
                                      .options = {"红色", "黑/白"}});
}

FixtureProduct Cup() {
  FixtureProduct product =
      MakeProduct("610000000002", {.title = "陶瓷茶杯", .price = "8.00", .gallery = 1});
  product.charset = "utf-8";
  return product;
}

std::string Link(const FixtureProduct& product) {
  return FixtureMarketplace::ProductLink(product.id);
}

std::string Sized(const std::string& name, std::size_t size) {
  return name + " (" + std::to_string(size) + ")";
}

std::string ImageLine(const std::string& name, const std::string& address) {
  return Sized(name, FixtureMarketplace::ImageBytes(address).size());
}

std::string InfoFile(const FixtureProduct& product, const std::string& folder_name) {
  return Utf8ToGbk("宝贝id：" + product.id + "\r\n宝贝链接：https://" + hosts::kProductHost +
                   "/offer/" + product.id + ".html\r\n标题：" + folder_name + "\r\n货号：" +
                   product.item_number + "\r\n价格：" + product.price);
}

// What a run with every box ticked leaves for `product` in its product folder.
Lines ProductTree(const std::string& folder, const FixtureProduct& product,
                  const std::string& folder_name) {
  Lines lines = {folder + "/",
                 Sized(folder + "/" + product.id + ".txt", InfoFile(product, folder_name).size()),
                 folder + "/主图/", folder + "/详情图/", folder + "/SKU图/"};
  for (std::size_t i = 0; i < product.gallery_images.size(); ++i) {
    lines.push_back(
        ImageLine(folder + "/主图/" + std::to_string(i + 1) + ".jpg", product.gallery_images[i]));
  }
  for (std::size_t i = 0; i < product.description_images.size(); ++i) {
    lines.push_back(ImageLine(folder + "/详情图/" + std::to_string(i + 1) + ".jpg",
                              product.description_images[i]));
  }
  for (const auto& [name, address] : product.skus) {
    std::string file = name;
    std::replace(file.begin(), file.end(), '/', '_');
    lines.push_back(ImageLine(folder + "/SKU图/" + file + ".jpg", address));
  }
  return lines;
}

// The record of the products collected completely, one line each: the ID, the four
// boxes and the time ("YYYY-MM-DD HH:MM:SS") between tabs, then CR LF.
std::string RecordLine(const std::string& folder, const Lines& ids) {
  std::size_t size = 0;
  for (const std::string& id : ids) size += id.size() + std::string("\t1111\t").size() + 19 + 2;
  return Sized(folder + "/采集记录.txt", size);
}

std::string Tree(Lines lines) {
  std::sort(lines.begin(), lines.end());
  std::string tree;
  for (const std::string& line : lines) tree += line + "\n";
  return tree;
}

Lines ProgressLines(int count) {
  Lines lines;
  for (int i = 1; i <= count; ++i) {
    lines.push_back("共检测到 " + std::to_string(count) + " 个宝贝，正在下载第 " +
                    std::to_string(i) + " 个");
  }
  return lines;
}

Lines Concat(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A product page that is served only once `released` holds, or after ten seconds,
// so that a collector gone wrong cannot hold the server.
struct HeldPage {
  std::atomic<bool> asked{false};
  std::atomic<bool> released{false};
};

std::shared_ptr<HeldPage> HoldPage(FixtureMarketplace& marketplace, const FixtureProduct& product) {
  auto held = std::make_shared<HeldPage>();
  const std::string page = FixtureMarketplace::RenderPage(product);
  marketplace.Server().Handle(
      hosts::kProductHost, FixtureMarketplace::ProductPagePath(product.id),
      [held, page](const auto&, auto& response) {
        held->asked = true;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!held->released && std::chrono::steady_clock::now() < until) {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        response.set_content(page, "text/html");
      });
  return held;
}

class CollectCliTest : public ::testing::Test {
 protected:
  CollectCliTest() : seams_(marketplace_) {
    marketplace_.AddProduct(Shirt());
    marketplace_.AddProduct(Cup());
  }

  // Runs in `run_directory_` with the links in a file of their own.
  CollectorResult Collect(const std::string& links, std::vector<std::string> more = {}) {
    const std::string file = files_.Join("links.txt");
    WriteNativeFile(file, links);
    std::vector<std::string> arguments = {"--dir", run_directory_.path()};
    arguments.insert(arguments.end(), more.begin(), more.end());
    arguments.push_back(file);
    return RunCollector({arguments});
  }

  // The completion status of a run that filed its products into `category`.
  std::string Finished(const std::string& category = "阿里巴巴") const {
    return kFinishedStart + ShownPath(run_directory_.Join(category));
  }

  FixtureMarketplace marketplace_;
  MarketplaceSeams seams_;
  TempDir run_directory_;
  TempDir files_;  // inputs that are not part of the run directory
};

TEST_F(CollectCliTest, CollectsEveryLinkIntoTheTreeAndPrintsTheStatusesInOrder) {
  WriteNativeFile(run_directory_.Join("阿里cookies.txt"), "cna=abc; _tb_token_=t1");

  const CollectorResult result =
      Collect("第一个：" + Link(Shirt()) + "\n" + Link(Cup()) + "?spm=a26352\n");

  ASSERT_EQ(result.exit_code, 0) << result.Shown();
  EXPECT_EQ(result.OutLines(), Concat({{kStarted}, ProgressLines(2), {Finished()}}));
  EXPECT_EQ(WithoutProductLists(DescribeTree(run_directory_.path())),
            Tree(Concat({{Sized("阿里cookies.txt", 22), "阿里巴巴/",
                          RecordLine("阿里巴巴", {Shirt().id, Cup().id})},
                         ProductTree("阿里巴巴/夏季新款_纯棉T恤", Shirt(), "夏季新款_纯棉T恤"),
                         ProductTree("阿里巴巴/陶瓷茶杯", Cup(), "陶瓷茶杯")})));
  EXPECT_EQ(ReadNativeFile(run_directory_.Join("阿里巴巴/夏季新款_纯棉T恤/610000000001.txt")),
            InfoFile(Shirt(), "夏季新款_纯棉T恤"));
  EXPECT_EQ(marketplace_.ProductPageCookies(),
            (std::vector<std::optional<std::string>>(2, "cna=abc; _tb_token_=t1")));
  EXPECT_EQ(result.err,
            "7 images saved, 0 empty placeholders, 0 earlier files kept; the products "
            "are in " +
                ShownPath(run_directory_.Join("阿里巴巴")) + "\n");
}

TEST_F(CollectCliTest, RunWithPagesOrPicturesMissingEndsWithCodeFourAndSaysWhatIsMissing) {
  // With cookies, so that what standard error says is what went missing alone.
  WriteNativeFile(run_directory_.Join("阿里cookies.txt"), "cna=abc");
  const FixtureProduct shirt = Shirt();
  // An earlier run left the first main picture, which the marketplace now refuses.
  const std::string folder = run_directory_.Join("阿里巴巴/夏季新款_纯棉T恤/");
  std::filesystem::create_directories(folder + "主图");
  WriteNativeFile(folder + "主图/1.jpg", "earlier picture");
  marketplace_.SetImageStatus(shirt.gallery_images[0], 404);
  marketplace_.SetImageStatus(shirt.description_images[0], 500);
  marketplace_.SetImageStatus(shirt.skus[1].second, FixtureMarketplace::kCutOff);
  const std::string missing = std::string("https://") + hosts::kProductHost +
                              FixtureMarketplace::ProductPagePath("610000000003");

  // Without retries: what is told here is what failed, once. The second product's
  // page is asked for while the first one's pictures still arrive, so its failure
  // comes first.
  const CollectorResult result =
      Collect(Link(Shirt()) + "\n" + missing + "\n" + Link(Cup()), {"--retries", "0"});

  EXPECT_EQ(result.exit_code, 4) << result.Shown();
  EXPECT_EQ(result.OutLines(), Concat({{kStarted}, ProgressLines(3), {Finished()}}));
  EXPECT_EQ(
      result.err,
      "page failed: " + missing +
          ": the page of product 610000000003, not found (HTTP 404); check the link: the "
          "product may have been taken down\n" +
          "picture failed: " + shirt.gallery_images[0] +
          ": not found (HTTP 404); kept the earlier file " + ShownPath(folder + "主图/1.jpg") +
          "; if it fails again, the picture is gone from the server\n" + "picture failed: " +
          shirt.description_images[0] + ": server error (HTTP 500); wrote an empty placeholder " +
          ShownPath(folder + "详情图/1.jpg") + "; try again later\n" +
          "picture failed: " + shirt.skus[1].second + ": cut off; wrote an empty placeholder " +
          ShownPath(folder + "SKU图/黑_白.jpg") +
          "; run again; with resume = true in tessaly.ini the products collected "
          "completely are skipped\n" +
          "4 images saved, 2 empty placeholders, 1 earlier file kept; "
          "the products are in " +
          ShownPath(run_directory_.Join("阿里巴巴")) + "\n");
  EXPECT_EQ(ReadNativeFile(folder + "主图/1.jpg"), "earlier picture");
}

TEST_F(CollectCliTest, SummaryNamesNoOutputFolderThatCouldNotBeMade) {
  WriteNativeFile(run_directory_.Join("阿里巴巴"), "a file in the way");

  const CollectorResult result = Collect(Link(Cup()));

  // There are no files to point to.
  EXPECT_EQ(result.OutLines(), Concat({{kStarted}, ProgressLines(1), {"下载完毕"}}));
  // Nothing could be written, and that is a failure, told folder by folder, with why.
  EXPECT_EQ(result.exit_code, 4) << result.Shown();
  const std::string product = run_directory_.Join("阿里巴巴/陶瓷茶杯");
  // The file in the way is the cause of everything below it too, on every system,
  // and is named there: not a folder above that would be missing.
  const std::string blocked = ": a file with that name is in the folder's place: " +
                              ShownPath(run_directory_.Join("阿里巴巴")) +
                              "; move or rename that file, then run again\n";
  for (const std::string& line :
       {"could not make the folder " + ShownPath(run_directory_.Join("阿里巴巴")) +
            ": a file with that name is in the folder's place; move or rename that file, then "
            "run again\n",
        "could not make the folder " + ShownPath(product) + blocked,
        "could not make the folder " + ShownPath(product + "/主图") + blocked,
        "could not write " + ShownPath(product + "/610000000002.txt") + blocked}) {
    EXPECT_TRUE(Contains(result.err, line)) << line << "\n" << result.err;
  }
  EXPECT_FALSE(Contains(result.err, "no such file")) << result.err;
  EXPECT_TRUE(Contains(result.err,
                       "0 images saved, 0 empty placeholders, 0 earlier files kept; the output "
                       "folder could not be made\n"))
      << result.err;
}

// The category's product list and overview page, as the collector writes them on
// every system: the same bytes but for the times.
TEST_F(CollectCliTest, TheProductListAndOverviewPageSayWhatCameOut) {
  marketplace_.SetImageStatus(Cup().gallery_images[0], 404);

  const CollectorResult result = Collect(Link(Shirt()) + "\n" + Link(Cup()));

  ASSERT_EQ(result.exit_code, 4) << result.Shown();
  const std::string list = ReadNativeFile(run_directory_.Join("阿里巴巴/商品清单.csv"));
  const std::string page = "https://" + std::string(hosts::kProductHost) + "/offer/";
  EXPECT_EQ(TimesMasked(list),
            "\xEF\xBB\xBF"
            "宝贝id,宝贝链接,标题,货号,价格,文件夹,主图,SKU图,详情图,主图视频,状态,采集时间,"
            "起批量,价格档,类目\r\n"
            "610000000001," +
                page +
                "610000000001.html,夏季新款/纯棉T恤,T-001,12.50,"
                "夏季新款_纯棉T恤,2,2,2,0,完整,0000-00-00 00:00:00,,,\r\n"
                "610000000002," +
                page +
                "610000000002.html,陶瓷茶杯,,8.00,陶瓷茶杯,0,0,0,0,"
                "不完整：图片失败 1,0000-00-00 00:00:00,,,\r\n");

  // The page is what the list's rows and tables make with the pictures beside it.
  const std::string category = run_directory_.Join("阿里巴巴");
  const FolderFiles files = [&category](const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry :
         std::filesystem::directory_iterator(NativePath(category + "/" + folder), ignored)) {
      if (entry.is_regular_file(ignored) && entry.file_size(ignored) > 0) {
        names.push_back(Utf8Path(entry.path().filename()));
      }
    }
    return names;
  };
  EXPECT_EQ(ReadNativeFile(run_directory_.Join("阿里巴巴/商品一览.html")),
            OverviewPage(
                ReadProductList(list), files,
                ReadOptionTable(ReadNativeFile(run_directory_.Join("阿里巴巴/商品规格.csv"))),
                ReadAttributeTable(ReadNativeFile(run_directory_.Join("阿里巴巴/商品属性.csv")))));
}

TEST_F(CollectCliTest, CategoryAndUntickedBoxesShapeTheTree) {
  const CollectorResult result = Collect(
      Link(Cup()), {"--category", "厨房用品", "--no-main", "--no-sku", "--no-desc", "--no-info"});

  ASSERT_EQ(result.exit_code, 0) << result.Shown();
  EXPECT_EQ(WithoutProductLists(DescribeTree(run_directory_.path())),
            Tree({"厨房用品/", "厨房用品/陶瓷茶杯/", RecordLine("厨房用品", {Cup().id})}));
  EXPECT_EQ(
      ReadNativeFile(run_directory_.Join("厨房用品/采集记录.txt")).rfind(Cup().id + "\t0000\t"),
      0u);
}

TEST_F(CollectCliTest, ReadsTheLinksFromStandardInput) {
  for (const std::vector<std::string>& file_argument :
       {std::vector<std::string>{}, std::vector<std::string>{"-"}}) {
    std::vector<std::string> arguments = {"--dir", run_directory_.path(), "--no-main", "--no-sku",
                                          "--no-desc"};
    arguments.insert(arguments.end(), file_argument.begin(), file_argument.end());
    const CollectorResult result = RunCollector({arguments, Link(Cup()) + "\n"});

    ASSERT_EQ(result.exit_code, 0) << result.Shown();
    EXPECT_EQ(result.OutLines(), Concat({{kStarted}, ProgressLines(1), {Finished()}}));
    EXPECT_TRUE(NativeExists(run_directory_.Join("阿里巴巴/陶瓷茶杯/610000000002.txt")));
  }
}

TEST_F(CollectCliTest, RunsInTheCurrentFolderWithoutDir) {
  const CollectorResult result = RunCollector(
      {{"--no-main", "--no-sku", "--no-desc", "--no-info"}, Link(Cup()), run_directory_.path()});

  ASSERT_EQ(result.exit_code, 0) << result.Shown();
  EXPECT_TRUE(NativeIsDirectory(run_directory_.Join("阿里巴巴/陶瓷茶杯")));
}

TEST_F(CollectCliTest, CreatesARunDirectoryThatDoesNotExistYet) {
  const std::string missing = run_directory_.Join("新目录/输出");

  const CollectorResult result =
      RunCollector({{"--dir", missing, "--no-main", "--no-sku", "--no-desc"}, Link(Cup())});

  ASSERT_EQ(result.exit_code, 0) << result.Shown();
  EXPECT_TRUE(NativeExists(missing + "/阿里巴巴/陶瓷茶杯/610000000002.txt"));
  EXPECT_TRUE(Contains(result.err, "created the run directory")) << result.err;
}

TEST_F(CollectCliTest, CookiesOptionReplacesTheRunDirectorysCookieFile) {
  WriteNativeFile(run_directory_.Join("阿里cookies.txt"), "from=run-directory");
  const std::string cookies = files_.Join("浏览器 cookies.txt");
  WriteNativeFile(cookies, "from=option");

  const CollectorResult result = Collect(Link(Cup()), {"--cookies", cookies});

  ASSERT_EQ(result.exit_code, 0) << result.Shown();
  EXPECT_EQ(marketplace_.ProductPageCookies(),
            (std::vector<std::optional<std::string>>{"from=option"}));
}

TEST_F(CollectCliTest, CookieExportsAndAPastedLabelGiveThePageOnlyItsOwnCookies) {
  struct Case {
    const char* what;
    std::string content;
  };
  const Case cases[] = {
      {"header line", "Cookie: cna=abc; t=1"},
      {"cookies.txt",
       "# Netscape HTTP Cookie File\r\n"
       ".1688.com\tTRUE\t/\tFALSE\t0\tcna\tabc\r\n"
       "#HttpOnly_detail.1688.com\tFALSE\t/offer\tTRUE\t4102444800\tt\t1\r\n"
       "login.1688.com\tFALSE\t/\tFALSE\t0\tsibling\tx\r\n"
       ".1688.com\tTRUE\t/\tFALSE\t1000000000\texpired\te\r\n"
       ".taobao.com\tTRUE\t/\tFALSE\t0\tforeign\tf\r\n"},
      {"JSON export",
       R"([{"domain":".1688.com","hostOnly":false,"name":"cna","path":"/","session":true,"value":"abc"},
           {"domain":"detail.1688.com","hostOnly":true,"name":"t","path":"/","session":false,
            "expirationDate":4102444800.5,"value":"1"},
           {"domain":".1688.com","hostOnly":false,"name":"expired","path":"/","session":false,
            "expirationDate":1000000000,"value":"e"},
           {"domain":".taobao.com","hostOnly":false,"name":"foreign","path":"/","value":"f"}])"},
  };
  const std::string option_file = files_.Join("cookies export.txt");
  for (const Case& c : cases) {
    for (const bool by_option : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (by_option ? ", --cookies" : ", run directory"));
      marketplace_.Server().ClearRequests();
      std::vector<std::string> more = {"--no-main", "--no-sku", "--no-desc"};
      if (by_option) {
        WriteNativeFile(run_directory_.Join("阿里cookies.txt"), "from=run-directory");
        WriteNativeFile(option_file, c.content);
        more.insert(more.end(), {"--cookies", option_file});
      } else {
        WriteNativeFile(run_directory_.Join("阿里cookies.txt"), c.content);
      }

      const CollectorResult result = Collect(Link(Cup()), more);

      ASSERT_EQ(result.exit_code, 0) << result.Shown();
      EXPECT_EQ(marketplace_.ProductPageCookies(),
                (std::vector<std::optional<std::string>>{"cna=abc; t=1"}));
    }
  }
}

// A cookie file that gets the run no cookie is said before the run, in one note
// naming the file, in the user's language; the run goes on and ends as it would.
TEST_F(CollectCliTest, ACookieFileThatGetsTheRunNoCookieIsANoteBeforeTheRun) {
  const std::string file = run_directory_.Join("阿里cookies.txt");
  struct Case {
    const char* what;
    std::optional<std::string> content;  // none: no file
    std::string english;
    std::string chinese;
  };
  const Case cases[] = {
      {"no file", std::nullopt, "no cookie: ", "没有 Cookie："},
      {"an empty file", "", "no cookie: ", "没有 Cookie："},
      {"a JSON export cut short", "[{\"name\": \"cna\"", "cannot be read (it may be cut short)",
       "读不出来（可能没有复制完整）"},
      {"an export of another site's cookies",
       R"([{"name":"a","value":"1","domain":".taobao.com"}])", "holds no cookie for 1688",
       "里没有 1688 的 Cookie"},
  };
  for (const Case& c : cases) {
    for (const bool chinese : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (chinese ? ", Chinese" : ", English"));
      const ScopedEnv language("TESSALY_LANGUAGE", chinese ? "zh_CN.UTF-8" : "en_US.UTF-8");
      std::filesystem::remove(NativePath(file));
      if (c.content) WriteNativeFile(file, *c.content);

      const CollectorResult result = Collect(Link(Cup()), {"--no-main"});

      ASSERT_EQ(result.exit_code, 0) << result.Shown();
      const std::string prefix = chinese ? "tessaly-collect：注意：" : "tessaly-collect: note: ";
      const std::size_t note = result.err.find(prefix);
      ASSERT_NE(note, std::string::npos) << result.err;
      const std::string line = result.err.substr(note, result.err.find('\n', note) - note);
      EXPECT_TRUE(Contains(line, chinese ? c.chinese : c.english)) << line;
      EXPECT_TRUE(Contains(line, ShownPath(file))) << line;
      EXPECT_EQ(result.err.find(prefix, note + 1), std::string::npos) << "one note: " << result.err;
      EXPECT_EQ(marketplace_.ProductPageCookies().back(), std::nullopt);
    }
  }
}

TEST_F(CollectCliTest, APageWithoutAProductTitleEndsWithCodeFourAndIsNamed) {
  FixtureProduct untitled = Cup();
  untitled.id = "610000000005";
  untitled.title = "";
  marketplace_.AddProduct(untitled);

  const CollectorResult result = Collect(Link(Cup()) + "\n" + Link(untitled), {"--no-main"});

  EXPECT_EQ(result.exit_code, 4) << result.Shown();
  EXPECT_EQ(result.OutLines(), Concat({{kStarted}, ProgressLines(2), {Finished()}}));
  EXPECT_TRUE(Contains(result.err, "page without a product title: " + Link(untitled) +
                                       ": no product title was found"))
      << result.err;
  EXPECT_FALSE(Contains(result.err, Link(Cup()))) << result.err;
  // Filed where the app files it: the category folder itself.
  EXPECT_TRUE(NativeExists(run_directory_.Join("阿里巴巴/610000000005.txt")));
  // The page is kept as it came, and the line names it for the seller to send.
  const JoinedPath kept = run_directory_.Join("未识别页面/610000000005.html");
  EXPECT_EQ(ReadNativeFile(kept), FixtureMarketplace::RenderPage(untitled));
  EXPECT_TRUE(Contains(result.err, "the page is kept as " + ShownPath(kept))) << result.err;
}

TEST_F(CollectCliTest, NoProductIdEndsWithCodeOne) {
  const CollectorResult result = Collect("https://detail.1688.com/offer/12345.html");

  EXPECT_EQ(result.exit_code, 1) << result.Shown();
  EXPECT_EQ(result.OutLines(), (Lines{kStarted, "未检测到宝贝ID"}));
}

TEST_F(CollectCliTest, VersionGateEndsWithCodeTwoAndTheMessageOnStandardError) {
  struct Case {
    std::string version_text;
    bool reachable;
    std::string message;
    bool opens_release_page;
  };
  const std::string release = std::string("https://") + hosts::kWebHost + "/archives/311";
  for (const Case& c : {Case{"2\r\n", true, "信息：有新版本了，建议更新\n" + release, true},
                        Case{"1", false, "信息：网络似乎有问题！", false}}) {
    SCOPED_TRACE(c.message);
    marketplace_.SetVersionText(c.version_text);
    marketplace_.SetVersionReachable(c.reachable);

    const CollectorResult result = Collect(Link(Cup()));

    EXPECT_EQ(result.exit_code, 2) << result.Shown();
    EXPECT_EQ(result.OutLines(), (Lines{kStarted}));
    EXPECT_TRUE(Contains(result.err, c.message)) << result.err;
    EXPECT_EQ(Contains(result.err, "open in a browser: " + release), c.opens_release_page)
        << result.err;
    EXPECT_EQ(DescribeTree(run_directory_.path()), "");
  }
}

// Without any network the first product page says so, as the gate does, instead of
// every link in turn failing after its retries.
TEST_F(CollectCliTest, NoNetworkAtTheFirstProductPageEndsWithCodeTwoAndTheGatesMessage) {
  marketplace_.SetProductPagesReachable(false);

  const CollectorResult result = Collect(Link(Cup()) + "\n" + Link(Shirt()));

  EXPECT_EQ(result.exit_code, 2) << result.Shown();
  // The start text once, before every line of the run: not again after the retries.
  EXPECT_EQ(result.OutLines(), (Lines{kStarted, ProgressLines(2)[0]}));
  EXPECT_TRUE(Contains(result.err, "信息：网络似乎有问题！")) << result.err;
  // The page that failed is told and kept in the log; the next one was never tried.
  EXPECT_TRUE(Contains(result.err, "page failed: " + Link(Cup()) + ": the page of product " +
                                       Cup().id + ", connection failed;"))
      << result.err;
  EXPECT_FALSE(Contains(result.err, Link(Shirt()))) << result.err;
  EXPECT_EQ(
      DescribeTree(run_directory_.path()),
      Sized("采集日志.txt", ReadNativeFile(run_directory_.Join("采集日志.txt")).size()) + "\n");
}

// A server that takes the connection and then says nothing is no network either,
// before any product page has answered: told once the first page has waited for its
// first byte in vain, without retries, instead of minutes later.
TEST_F(CollectCliTest, ASilentServerAtTheFirstProductPageEndsWithCodeTwoWithoutRetries) {
  RawServer silent([](RawConnection& connection) { connection.Sleep(std::chrono::seconds(60)); });
  const ScopedEnv connectTo("TESSALY_CONNECT_TO",
                            std::string(hosts::kProductHost) +
                                ":443:127.0.0.1:" + std::to_string(silent.Port()) + "," +
                                marketplace_.ConnectToValue());

  const CollectorResult result = Collect(Link(Cup()) + "\n" + Link(Shirt()));

  EXPECT_EQ(result.exit_code, 2) << result.Shown();
  // The start text once, before every line of the run: not again after the retries.
  EXPECT_EQ(result.OutLines(), (Lines{kStarted, ProgressLines(2)[0]}));
  EXPECT_TRUE(Contains(result.err, "信息：网络似乎有问题！")) << result.err;
  EXPECT_TRUE(Contains(result.err, "page failed: " + Link(Cup()))) << result.err;
  EXPECT_FALSE(Contains(result.err, "retry")) << result.err;
  EXPECT_FALSE(Contains(result.err, Link(Shirt()))) << result.err;
  EXPECT_EQ(silent.Connections(), 1);
}

TEST_F(CollectCliTest, AntiScrapingWallEndsWithCodeThreeAndSaysWhereTheCookiesGo) {
  FixtureProduct walled = Cup();
  walled.id = "610000000009";
  walled.wall = true;
  marketplace_.AddProduct(walled);

  const CollectorResult result = Collect(Link(Cup()) + "\n" + Link(walled) + "\n" + Link(Shirt()));

  EXPECT_EQ(result.exit_code, 3) << result.Shown();
  const Lines progress = ProgressLines(3);
  EXPECT_EQ(result.OutLines(),
            (Lines{kStarted, progress[0], progress[1], "遇到防采集，请更新cookies"}));
  EXPECT_TRUE(Contains(result.err, ShownPath(run_directory_.Join("阿里cookies.txt"))))
      << result.err;
  EXPECT_TRUE(Contains(result.err, Link(walled))) << result.err;
  EXPECT_FALSE(NativeExists(run_directory_.Join("阿里巴巴/夏季新款_纯棉T恤")));
}

// No cookie gets past a refused network: the seller is told so, and how to come
// back, rather than where the cookies go.
TEST_F(CollectCliTest, ARefusedNetworkEndsWithCodeThreeAndSaysCookiesWillNotHelp) {
  const std::string refused = "1007511748868";
  marketplace_.SetProductPage(refused,
                              "<html><body><script>window._config_ = {\"action\":\"deny\"};"
                              "</script></body></html>");

  const CollectorResult result =
      Collect(Link(Cup()) + "\n" + FixtureMarketplace::ProductLink(refused) + "\n" + Link(Shirt()));

  EXPECT_EQ(result.exit_code, 3) << result.Shown();
  const Lines progress = ProgressLines(3);
  EXPECT_EQ(result.OutLines(),
            (Lines{kStarted, progress[0], progress[1],
                   "遇到防采集：当前网络被拒绝访问，更新 Cookie 无用，请稍后再试或更换网络"}));
  EXPECT_FALSE(Contains(result.err, "save the Cookie header value")) << result.err;
  EXPECT_TRUE(Contains(result.err, "--resume")) << result.err;
}

// Links that name the marketplace but no product are named, and the run goes on with
// the others; so does a share link that leads nowhere.
TEST_F(CollectCliTest, LinksWithoutAProductAreNamedAndEndWithCodeFour) {
  const std::string gone = FixtureMarketplace::ShareLink("Gone9");
  const CollectorResult result =
      Collect(Link(Cup()) + "\nhttps://detail.1688.com/offer/12345.html\n" + gone, {"--no-main"});

  EXPECT_EQ(result.exit_code, 4) << result.Shown();
  EXPECT_TRUE(Contains(result.err,
                       "no product id found in the link: https://detail.1688.com/offer/12345.html"))
      << result.err;
  EXPECT_TRUE(Contains(result.err, "share link led to no product: " + gone)) << result.err;
  EXPECT_TRUE(NativeExists(run_directory_.Join("阿里巴巴/" + Cup().title)));
}

TEST_F(CollectCliTest, UnusableInputsEndWithCodeSixtySixBeforeAnyRequest) {
  const std::string file_in_the_way = files_.Join("a-file");
  WriteNativeFile(file_in_the_way, "x");
  const std::string links = files_.Join("links.txt");
  WriteNativeFile(links, Link(Cup()));
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  for (const Case& c : {
           // The system's reasons in the program's own words.
           Case{{files_.Join("missing.txt")},
                "cannot read links file " + ShownPath(files_.Join("missing.txt")) +
                    ": no such file or folder\n"},
           Case{{files_.path()}, ": it is a folder, not a file\n"},
           Case{{"--cookies", files_.Join("missing-cookies.txt"), links},
                "cannot read cookie file " + ShownPath(files_.Join("missing-cookies.txt")) +
                    ": no such file or folder\n"},
           Case{{"--cookies", files_.path(), links},
                "cannot read cookie file " + ShownPath(files_.path()) +
                    ": it is a folder, not a file\n"},
           Case{{"--dir", file_in_the_way, links},
                "as the run directory: a file with that name is in the folder's place\n"},
           Case{{"--dir", file_in_the_way + "/below", links}, "as the run directory: "},
           // GBK has no emoji: the run could not name its files there.
           Case{{"--dir", run_directory_.Join("输出😀"), links}, "outside GBK"},
       }) {
    SCOPED_TRACE(c.message);
    const CollectorResult result = RunCollector({c.arguments, "", run_directory_.path()});

    EXPECT_EQ(result.exit_code, 66) << result.Shown();
    EXPECT_TRUE(Contains(result.err, c.message)) << result.err;
    EXPECT_EQ(result.out, "");
  }
  EXPECT_TRUE(marketplace_.Requests().empty());
  EXPECT_EQ(DescribeTree(run_directory_.path()), "");
}

// An endless input (a device, a pipe that never ends) or a file larger than any
// real one is given up on at the limit, instead of read until memory runs out.
TEST_F(CollectCliTest, InputsLargerThanAnyRealOneEndWithCodeSixtySix) {
  const std::uintmax_t past_the_limit = (std::uintmax_t{64} << 20) + 1;
  const std::string large = files_.Join("large.txt");
  WriteNativeFile(large, "");
  std::filesystem::resize_file(NativePath(large), past_the_limit);  // a hole: nothing is written
  const std::string links = files_.Join("links.txt");
  WriteNativeFile(links, Link(Cup()));
  const std::string run_cookies = run_directory_.Join("阿里cookies.txt");
  const std::string settings = run_directory_.Join("tessaly.ini");
  struct Case {
    std::vector<std::string> arguments;
    std::string input;
    std::string run_directory_file;  // made as large as `large`, and removed afterwards
    std::string message;
    bool device = false;  // a Linux device, which the Windows program cannot open
  };
  const std::string too_large = ": larger than 64 MB";
  const Case cases[] = {
      {{large}, "", "", "cannot read links file " + ShownPath(large) + too_large},
      {{"/dev/zero"}, "", "", "cannot read links file /dev/zero" + too_large, true},
      {{"-"},
       std::string(past_the_limit, 'x'),
       "",
       "cannot read links from standard input" + too_large},
      {{"--cookies", large, links},
       "",
       "",
       "cannot read cookie file " + ShownPath(large) + too_large},
      {{"--cookies", "/dev/zero", links},
       "",
       "",
       "cannot read cookie file /dev/zero" + too_large,
       true},
      {{links}, "", run_cookies, "cannot read cookie file " + ShownPath(run_cookies) + too_large},
      {{links}, "", settings, "cannot read the settings file " + ShownPath(settings) + too_large},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    if (c.device && WindowsCollector()) continue;
    if (!c.run_directory_file.empty()) {
      WriteNativeFile(c.run_directory_file, "");
      std::filesystem::resize_file(NativePath(c.run_directory_file), past_the_limit);
    }
    std::vector<std::string> arguments = {"--dir", run_directory_.path()};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());

    const CollectorResult result = RunCollector({arguments, c.input});

    EXPECT_EQ(result.exit_code, 66) << result.Shown();
    EXPECT_TRUE(Contains(result.err, c.message)) << result.err;
    EXPECT_EQ(result.out, "");
    if (!c.run_directory_file.empty()) std::filesystem::remove(NativePath(c.run_directory_file));
  }
  EXPECT_TRUE(marketplace_.Requests().empty());
  EXPECT_EQ(DescribeTree(run_directory_.path()), "");
}

TEST_F(CollectCliTest, BadUsageEndsWithCodeSixtyFour) {
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--bogus"},
           {"--dir"},
           {"--dir="},
           {"--no-main=yes"},
           {"links-a.txt", "links-b.txt"},
           {"--category", "表情😀"},  // would be written as another name
       }) {
    const CollectorResult result = RunCollector({arguments, "", run_directory_.path()});

    EXPECT_EQ(result.exit_code, 64) << arguments[0] << result.Shown();
    EXPECT_TRUE(Contains(result.err, "--help")) << result.err;
    EXPECT_EQ(result.out, "");
  }
  EXPECT_TRUE(marketplace_.Requests().empty());
}

// The exit codes of a stop as the system it runs on stops a run, and nothing a
// seller has no use for: the test variables are the developers' business.
TEST_F(CollectCliTest, HelpListsTheExitCodesOfItsOwnSystem) {
  const CollectorResult result = RunCollector({{"--help"}});

  EXPECT_EQ(result.exit_code, 0) << result.Shown();
  EXPECT_TRUE(Contains(result.out, "Usage: tessaly-collect [options] [LINKS_FILE]"));
  for (const char* code : {"  0 ", "  1 ", "  2 ", "  3 ", "  4 ", "  64 ", "  66 ", "  130 "}) {
    EXPECT_TRUE(Contains(result.out, code)) << code;
  }
  const bool windows = WindowsCollector();
  EXPECT_EQ(Contains(result.out, "  129 "), !windows) << result.out;
  EXPECT_EQ(Contains(result.out, "SIGHUP"), !windows) << result.out;
  EXPECT_EQ(Contains(result.out, "SIGTERM"), !windows) << result.out;
  EXPECT_EQ(Contains(result.out, "closing the console window"), windows) << result.out;
  EXPECT_FALSE(Contains(result.out, "TESSALY_")) << result.out;
  EXPECT_TRUE(marketplace_.Requests().empty());
}

TEST_F(CollectCliTest, TestCollectorVariableRunsAWrapperInsteadOfTheBuiltBinary) {
  const std::string wrapper = files_.Join("wrapper.sh");
  WriteNativeFile(wrapper, std::string("#!/bin/sh\necho wrapped \"$@\" >&2\nexec '") +
                               TESSALY_COLLECT_BINARY + "' \"$@\"\n");
  std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
  const ScopedEnv chosen("TESSALY_TEST_COLLECTOR", wrapper);

  const CollectorResult result = RunCollector({{"--help"}});

  EXPECT_EQ(result.exit_code, 0) << result.Shown();
  EXPECT_EQ(result.err, "wrapped --help\n");
  EXPECT_TRUE(Contains(result.out, "Usage: tessaly-collect"));
}

TEST_F(CollectCliTest, OnATerminalTheProgressIsOneLineRedrawnInPlace) {
  const std::string file = files_.Join("links.txt");
  WriteNativeFile(file, Link(Shirt()) + "\n" + Link(Cup()));

  CollectorCall call{{"--dir", run_directory_.path(), file}};
  call.terminal = true;
  const CollectorResult result = RunCollector(call);

  ASSERT_EQ(result.exit_code, 0) << result.Shown();
  // The terminal turns "\n" into "\r\n"; between the first and the last status no
  // line ends, only carriage returns redraw the progress.
  std::string out = result.out;
  if (WindowsCollector()) {
    // Wine's console redraws what the program wrote in its own terms: it hides
    // the cursor around each write, ends lines with "\r\n" (which the terminal
    // makes "\r\r\n"), and leaves out a "\r" at the start of a line. Said back in
    // the Linux program's terms, the same checks hold.
    const auto replace = [&out](const std::string& from, const std::string& to) {
      for (std::size_t at = out.find(from); at != std::string::npos;
           at = out.find(from, at + to.size())) {
        out.replace(at, from.size(), to);
      }
    };
    replace("\x1b[?25l", "");
    replace("\x1b[?25h", "");
    replace("\r\r\n", "\r\n");
    replace("\r\n\x1b[K", "\r\n\r\x1b[K");
  }
  const std::size_t first = out.find("\r\x1b[K共检测到 2 个宝贝，正在下载第 1 个");
  const std::size_t second = out.find("\r\x1b[K共检测到 2 个宝贝，正在下载第 2 个");
  const std::size_t last = out.find("(7 images saved)\r\n" + Finished());
  ASSERT_NE(first, std::string::npos) << out;
  ASSERT_NE(second, std::string::npos) << out;
  ASSERT_NE(last, std::string::npos) << out;
  EXPECT_LT(first, second);
  EXPECT_EQ(out.substr(first, last - first).find('\n'), std::string::npos) << out;
}

// The count on the progress line follows the pictures as they are written: while
// the second product's page is slow to come, the first one's pictures, which have
// arrived, are counted; the last frame and the summary say the same.
TEST_F(CollectCliTest, OnATerminalTheCountFollowsThePicturesAsTheyAreWritten) {
  const auto held = HoldPage(marketplace_, Cup());
  // The second page comes once the first product's pictures have been sent.
  auto sent = std::make_shared<std::atomic<std::size_t>>(0);
  for (const std::string& picture : Shirt().gallery_images) {
    const std::size_t host = picture.find("://") + 3;
    const std::size_t path = picture.find('/', host);
    const std::string bytes = FixtureMarketplace::ImageBytes(picture);
    marketplace_.Server().Handle(picture.substr(host, path - host), picture.substr(path),
                                 [sent, bytes](const auto&, auto& response) {
                                   response.set_content(bytes, "image/jpeg");
                                   ++*sent;
                                 });
  }
  const std::string file = files_.Join("links.txt");
  WriteNativeFile(file, Link(Shirt()) + "\n" + Link(Cup()));
  CollectorCall call{{"--dir", run_directory_.path(), "--no-sku", "--no-desc", "--no-info", file}};
  call.terminal = true;
  // Held a little longer too: the line is redrawn a few times a second at most, and
  // the page asked for has just drawn it.
  std::optional<std::chrono::steady_clock::time_point> asked;
  call.stop_when = [&held, sent, &asked] {
    if (!held->asked) return false;
    if (!asked) asked = std::chrono::steady_clock::now();
    if (*sent >= Shirt().gallery_images.size() &&
        std::chrono::steady_clock::now() - *asked > std::chrono::milliseconds(300)) {
      held->released = true;
    }
    return false;
  };
  const CollectorResult result = RunCollector(call);

  ASSERT_EQ(result.exit_code, 0) << result.Shown();
  const std::string second = "共检测到 2 个宝贝，正在下载第 2 个  (";
  EXPECT_TRUE(Contains(result.out, second + "1 image saved)") ||
              Contains(result.out, second + "2 images saved)"))
      << result.out;
  const std::size_t last = result.out.rfind("images saved)");
  ASSERT_NE(last, std::string::npos) << result.out;
  EXPECT_EQ(result.out.substr(last - 2, 2), "3 ") << result.out;
  EXPECT_NE(result.out.find(Finished(), last), std::string::npos) << result.out;
  EXPECT_TRUE(Contains(result.err, "3 images saved, 0 empty placeholders")) << result.err;
}

// A terminal that shows escape sequences as they are gets none: the line is
// redrawn after a plain carriage return, in the user's language.
TEST_F(CollectCliTest, OnATerminalWithoutEscapesTheProgressIsRedrawnWithACarriageReturnAlone) {
  // Wine's console draws the line in its own terms, whatever TERM says.
  if (WindowsCollector()) GTEST_SKIP() << "Linux terminals only";
  const ScopedEnv dumb("TERM", "dumb");
  const ScopedEnv chinese("TESSALY_LANGUAGE", "zh_CN.UTF-8");
  const std::string file = files_.Join("links.txt");
  WriteNativeFile(file, Link(Shirt()) + "\n" + Link(Cup()));

  CollectorCall call{{"--dir", run_directory_.path(), file}};
  call.terminal = true;
  const CollectorResult result = RunCollector(call);

  ASSERT_EQ(result.exit_code, 0) << result.Shown();
  EXPECT_EQ(result.out.find('\x1b'), std::string::npos) << result.out;
  const std::size_t first = result.out.find("\r共检测到 2 个宝贝，正在下载第 1 个  （已保存 ");
  const std::size_t last = result.out.find("（已保存 7 张图片）\r\n下载完毕，文件在 " +
                                           ShownPath(run_directory_.Join("阿里巴巴")));
  ASSERT_NE(first, std::string::npos) << result.out;
  ASSERT_NE(last, std::string::npos) << result.out;
  EXPECT_EQ(result.out.substr(first, last - first).find('\n'), std::string::npos) << result.out;
}

TEST_F(CollectCliTest, SettingOptionsInEitherFormLetTheRunFinish) {
  for (const std::vector<std::string>& more : std::vector<std::vector<std::string>>{
           {"-j", "1", "--retries", "0", "--wait", "0"},
           {"--jobs=16", "--retries=10", "--wait=0-0.01"},
           {"-j=2", "--wait", "0.005"},
       }) {
    SCOPED_TRACE(more[0]);
    const CollectorResult result = Collect(Link(Cup()), more);

    ASSERT_EQ(result.exit_code, 0) << result.Shown();
    EXPECT_EQ(result.OutLines(), Concat({{kStarted}, ProgressLines(1), {Finished()}}));
  }
}

TEST_F(CollectCliTest, SettingOptionsWithValuesThatCannotBeUsedEndWithCodeSixtyFour) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  for (const Case& c : {
           Case{{"--jobs", "0"}, "option --jobs: cannot use \"0\""},
           Case{{"-j", "17"},
                "option -j: cannot use \"17\" (expected a whole number from 1 to 16)"},
           Case{{"--jobs=four"}, "option --jobs: cannot use \"four\""},
           Case{{"--jobs="}, "option --jobs: cannot use \"\""},
           Case{{"--retries", "11"},
                "option --retries: cannot use \"11\" (expected a whole number from 0 to 10)"},
           Case{{"--retries=-1"}, "option --retries: cannot use \"-1\""},
           Case{{"--wait", "3-1"}, "option --wait: cannot use \"3-1\" (expected seconds"},
           Case{{"--wait=1e2"}, "option --wait: cannot use \"1e2\""},
           Case{{"--wait", "601"}, "option --wait: cannot use \"601\""},
           Case{{"--wait"}, "option --wait needs a value"},
           Case{{"-j"}, "option -j needs a value"},
       }) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.begin(), {"--dir", run_directory_.path()});
    const CollectorResult result = RunCollector({arguments, Link(Cup())});

    EXPECT_EQ(result.exit_code, 64) << result.Shown();
    EXPECT_TRUE(Contains(result.err, "tessaly-collect: " + c.message)) << result.err;
    EXPECT_TRUE(Contains(result.err, "--help")) << result.err;
    EXPECT_EQ(result.out, "");
  }
  EXPECT_TRUE(marketplace_.Requests().empty());
  EXPECT_EQ(DescribeTree(run_directory_.path()), "");
}

TEST_F(CollectCliTest, UnknownEntriesOfTheSettingsFileAreNotedAndIgnored) {
  const std::string settings = run_directory_.Join("tessaly.ini");
  WriteNativeFile(settings, "; 采集设置\r\n[collect]\r\nspeed = 9\r\njobs = 2\r\n[其他]\r\n");

  const CollectorResult result = Collect(Link(Cup()), {"--no-main"});

  ASSERT_EQ(result.exit_code, 0) << result.Shown();
  EXPECT_EQ(result.OutLines(), Concat({{kStarted}, ProgressLines(1), {Finished()}}));
  const std::string shown = ShownPath(settings);
  EXPECT_TRUE(Contains(result.err, "tessaly-collect: note: " + shown +
                                       ":3: unknown key 'speed' in [collect] (ignored)\n"))
      << result.err;
  EXPECT_TRUE(Contains(
      result.err, "tessaly-collect: note: " + shown + ":5: unknown section [其他] (ignored)\n"))
      << result.err;
}

TEST_F(CollectCliTest, ASettingsValueThatCannotBeUsedEndsWithCodeSixtySixUnlessAnOptionReplacesIt) {
  const std::string settings = run_directory_.Join("tessaly.ini");
  WriteNativeFile(settings, "[collect]\n# pictures at once\njobs = many\nwait = 0\n");
  const std::string refusal = "tessaly-collect: " + ShownPath(settings) +
                              ":3: cannot use jobs = \"many\" (expected a whole number from 1 to "
                              "16)\n";
  struct Case {
    std::vector<std::string> more;
    int exit_code;
  };
  // The file's other keys do not help; an option for the same key makes the file's
  // value one that is never used.
  for (const Case& c : {Case{{}, 66}, Case{{"--retries", "1", "--wait", "0"}, 66},
                        Case{{"--jobs", "2"}, 0}, Case{{"-j=3"}, 0}}) {
    SCOPED_TRACE(c.more.empty() ? "no option" : c.more[0]);
    marketplace_.Server().ClearRequests();

    const CollectorResult result = Collect(Link(Cup()), c.more);

    EXPECT_EQ(result.exit_code, c.exit_code) << result.Shown();
    if (c.exit_code == 66) {
      EXPECT_EQ(result.err, refusal);
      EXPECT_EQ(result.out, "");
      EXPECT_TRUE(marketplace_.Requests().empty());
      EXPECT_FALSE(NativeExists(run_directory_.Join("阿里巴巴")));
    } else {
      EXPECT_FALSE(Contains(result.err, "many")) << result.err;
      EXPECT_EQ(result.OutLines(), Concat({{kStarted}, ProgressLines(1), {Finished()}}));
    }
  }
}

TEST_F(CollectCliTest, HelpNamesTheSettingOptionsTheirDefaultsAndTheSettingsFile) {
  const CollectorResult result = RunCollector({{"--help"}});

  EXPECT_EQ(result.exit_code, 0) << result.Shown();
  for (const char* part :
       {"-j, --jobs N", "(default: 6)", "--retries N", "(default: 3)", "--wait SECONDS|MIN-MAX",
        "(default: 0)", "HTTP 408, 425, 429, 500, 502,", "DIR/tessaly.ini", "[collect]"}) {
    EXPECT_TRUE(Contains(result.out, part)) << part;
  }
}

// A record of complete products without the time that ends each line.
std::string WithoutTimes(const std::string& record) {
  std::istringstream lines(record);
  std::string kept;
  for (std::string line; std::getline(lines, line);)
    kept += line.substr(0, line.rfind('\t')) + "\n";
  return kept;
}

// Every file below `root` with its bytes, for comparing two trees byte for byte; the
// records of complete products and the product lists without their times.
std::string TreeWithBytes(const std::string& root) {
  std::string all = DescribeTree(root);
  std::error_code ignored;
  for (auto it = std::filesystem::recursive_directory_iterator(NativePath(root), ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    if (!it->is_regular_file(ignored)) continue;
    const std::string bytes = ReadNativeFile(Utf8Path(it->path()));
    const std::string name = Utf8Path(it->path().filename());
    all += Utf8Path(it->path()).substr(root.size()) + "\n" +
           (name == "采集记录.txt"    ? WithoutTimes(bytes)
            : IsProductListName(name) ? TimesMasked(bytes)
                                      : bytes);
  }
  return all;
}

// The demo catalogue, its pictures and its pages as the demo server serves them:
// the same tree whether pictures come one at a time or six at once.
TEST_F(CollectCliTest, TheDemoCatalogueTreeDoesNotDependOnJobs) {
  std::string links;
  for (const FixtureProduct& product : demo::ServeCatalogue(marketplace_, {})) {
    links += demo::ProductLink(product) + "\n";
  }
  TempDir one_at_a_time;
  const CollectorResult reference =
      RunCollector({{"--dir", one_at_a_time.path(), "--jobs", "1", "-"}, links});
  ASSERT_EQ(reference.exit_code, 0) << reference.Shown();

  const CollectorResult result = Collect(links);

  ASSERT_EQ(result.exit_code, 0) << result.Shown();
  EXPECT_EQ(TreeWithBytes(run_directory_.path()), TreeWithBytes(one_at_a_time.path()));
}

// Forty products of a marketplace where one answer in five fails once or twice (a
// reset, a cut-off body, 503, 429 with Retry-After), always the same ones.
class ChaosCliTest : public CollectCliTest {
 protected:
  ChaosCliTest() {
    for (int i = 0; i < 40; ++i) {
      FixtureProduct product = i % 2 == 0 ? Shirt() : Cup();
      product.id = "62000000" + std::to_string(1000 + i);
      product.title = "宝贝" + std::to_string(i % 7);  // some products share a folder
      product.gallery_images = {FixtureMarketplace::GalleryImage(product.id, 1),
                                FixtureMarketplace::GalleryImage(product.id, 2)};
      if (i % 2 == 0) {
        product.description_images = {FixtureMarketplace::DescriptionImage(product.id, 1)};
        product.skus = {{"红色", FixtureMarketplace::SkuImage(product.id, 1)}};
      }
      marketplace_.AddProduct(product);
      links_ += Link(product) + "\n";
    }
  }

  std::string links_;
};

TEST_F(ChaosCliTest, RetriesBringEveryFileAndTheTreeDoesNotDependOnJobs) {
  // The same catalogue without failures, one picture at a time.
  TempDir calm;
  const CollectorResult reference =
      RunCollector({{"--dir", calm.path(), "--jobs", "1", "-"}, links_});
  ASSERT_EQ(reference.exit_code, 0) << reference.Shown();

  marketplace_.SetTransientFailures(20, 7);
  const CollectorResult result = Collect(links_);

  EXPECT_EQ(result.exit_code, 0) << result.Shown();
  EXPECT_FALSE(marketplace_.InjectedFailures().empty());
  EXPECT_TRUE(Contains(result.err, "recovered by trying again")) << result.err;
  EXPECT_FALSE(Contains(result.err, "failed:")) << result.err;
  EXPECT_EQ(TreeWithBytes(run_directory_.path()), TreeWithBytes(calm.path()));
  EXPECT_EQ(result.OutLines(), Concat({{kStarted}, ProgressLines(40), {Finished()}}));
}

TEST_F(ChaosCliTest, WithoutRetriesEveryFailureIsReportedAndNothingElse) {
  marketplace_.SetTransientFailures(20, 7);

  const CollectorResult result = Collect(links_, {"--retries", "0"});

  EXPECT_EQ(result.exit_code, 4) << result.Shown();
  std::vector<std::string> reported;
  std::istringstream lines(result.err);
  for (std::string line; std::getline(lines, line);) {
    for (const std::string prefix : {"picture failed: ", "page failed: "}) {
      if (line.rfind(prefix, 0) == 0) {
        const std::size_t end = line.find(": ", prefix.size());
        reported.push_back(line.substr(prefix.size(), end - prefix.size()));
      }
    }
  }
  std::sort(reported.begin(), reported.end());
  std::vector<std::string> injected;
  for (const InjectedFailure& failure : marketplace_.InjectedFailures()) {
    // libcurl itself sends a request again once when a connection it kept dies
    // before any answer, so a reset may never reach the collector.
    const bool reported_one = std::binary_search(reported.begin(), reported.end(), failure.address);
    if (failure.kind != FailureKind::kReset || reported_one) injected.push_back(failure.address);
  }
  std::sort(injected.begin(), injected.end());
  EXPECT_FALSE(injected.empty());
  EXPECT_EQ(reported, injected) << result.err;
  EXPECT_FALSE(Contains(result.err, "retry:")) << result.err;
}

TEST_F(CollectCliTest, WaitKeepsProductPagesApart) {
  FixtureProduct third = Cup();
  third.id = "610000000007";
  marketplace_.AddProduct(third);
  std::mutex lock;
  std::vector<std::chrono::steady_clock::time_point> starts;
  for (const FixtureProduct& product : {Shirt(), Cup(), third}) {
    const std::string page = FixtureMarketplace::RenderPage(product);
    marketplace_.Server().Handle(hosts::kProductHost,
                                 FixtureMarketplace::ProductPagePath(product.id),
                                 [&, page](const auto&, auto& response) {
                                   {
                                     std::lock_guard guard(lock);
                                     starts.push_back(std::chrono::steady_clock::now());
                                   }
                                   response.set_content(page, "text/html; charset=gbk");
                                 });
  }

  const CollectorResult result = Collect(Link(Shirt()) + "\n" + Link(Cup()) + "\n" + Link(third),
                                         {"--wait", "0.3", "--no-main", "--no-sku", "--no-desc"});

  ASSERT_EQ(result.exit_code, 0) << result.Shown();
  ASSERT_EQ(starts.size(), 3u);
  // Seen from the server: the first request's connection and handshake may take
  // up to a tenth of a second of the wait's.
  for (std::size_t i = 1; i < starts.size(); ++i) {
    EXPECT_GE(starts[i] - starts[i - 1], std::chrono::milliseconds(200));
  }
  EXPECT_GE(starts[2] - starts[0], std::chrono::milliseconds(500));
}

TEST_F(CollectCliTest, ASignalStopsTheRunWithItsSummaryAndNoTemporaryFile) {
  const std::string file = files_.Join("links.txt");
  WriteNativeFile(file, Link(Shirt()) + "\n" + Link(Cup()));
  struct Case {
    int signal;
    int exit_code;
  };
  // Wine hands SIGINT to a Windows program as Ctrl-C, through the handlers it set
  // with SetConsoleCtrlHandler: the way a seller stops tessaly-collect.exe. A closed
  // terminal (SIGHUP) is Linux's; Windows has the console's close instead.
  const std::vector<Case> cases = WindowsCollector()
                                      ? std::vector<Case>{{SIGINT, 130}}
                                      : std::vector<Case>{{SIGTERM, 130}, {SIGHUP, 129}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal);
    const TempDir run_directory;
    const auto stall = marketplace_.StallPicture(Shirt().gallery_images[1]);

    CollectorCall call{{"--dir", run_directory.path(), file}};
    call.stop_when = [&stall] { return stall->asked.load(); };
    call.stop_signal = c.signal;
    const CollectorResult result = RunCollector(call);

    EXPECT_EQ(result.exit_code, c.exit_code) << result.Shown();
    EXPECT_FALSE(stall->ended) << "the stop waited for the stalled picture";
    EXPECT_TRUE(Contains(result.err, "stopped before the run's end")) << result.err;
    // The summary of what was saved; the stalled picture leaves nothing.
    EXPECT_TRUE(Contains(result.err, " saved, ")) << result.err;
    EXPECT_FALSE(Contains(DescribeTree(run_directory.path()), ".tessaly-"))
        << DescribeTree(run_directory.path());
    EXPECT_FALSE(Contains(DescribeTree(run_directory.path()), ".part"));
  }
}

TEST_F(CollectCliTest, AStopBeforeAnythingWasWrittenSaysWhereTheProductsWouldHaveBeen) {
  const auto page = HoldPage(marketplace_, Cup());

  CollectorCall call{{"--dir", run_directory_.path(), "-"}, Link(Cup()) + "\n"};
  call.stop_when = [&page] { return page->asked.load(); };
  if (WindowsCollector()) call.stop_signal = SIGINT;
  const CollectorResult result = RunCollector(call);
  page->released = true;

  EXPECT_EQ(result.exit_code, 130) << result.Shown();
  EXPECT_TRUE(Contains(result.err,
                       "0 images saved, 0 empty placeholders, 0 earlier files kept; nothing was "
                       "written before the stop; the products would have been in " +
                           ShownPath(run_directory_.Join("阿里巴巴")) + "\n"))
      << result.err;
  EXPECT_FALSE(Contains(result.err, "could not")) << result.err;
  EXPECT_EQ(DescribeTree(run_directory_.path()), "");
}

// `tessaly-collect … | head -1`: the reader goes away, and the run still collects
// everything and ends as it would have.
TEST_F(CollectCliTest, AReaderThatGoesAwayStopsNothing) {
  // Held back until the reader has gone, so that the run has lines to write after.
  const auto page = HoldPage(marketplace_, Shirt());
  const std::string file = files_.Join("links.txt");
  WriteNativeFile(file, Link(Shirt()) + "\n" + Link(Cup()));

  CollectorCall call{{"--dir", run_directory_.path(), file}};
  call.out_lines_read = 1;
  call.reader_gone = [&page] { page->released = true; };
  const CollectorResult result = RunCollector(call);

  EXPECT_EQ(result.exit_code, 0) << result.Shown();
  EXPECT_EQ(result.out, std::string(kStarted) + "\n");
  EXPECT_EQ(WithoutProductLists(DescribeTree(run_directory_.path())),
            Tree(Concat({{"阿里巴巴/", RecordLine("阿里巴巴", {Shirt().id, Cup().id})},
                         ProductTree("阿里巴巴/夏季新款_纯棉T恤", Shirt(), "夏季新款_纯棉T恤"),
                         ProductTree("阿里巴巴/陶瓷茶杯", Cup(), "陶瓷茶杯")})));
  EXPECT_TRUE(Contains(result.err, "7 images saved, ")) << result.err;
}

// A zero byte in the links once ended them there, and a cookie file in UTF-16
// without a byte-order mark sent its first character alone.
TEST_F(CollectCliTest, AZeroByteInTheLinksAndUtf16WithoutAMarkHideNothing) {
  std::string cookies;
  for (const char c : std::string("cna=abc; t=1")) cookies += std::string{c, '\0'};
  WriteNativeFile(run_directory_.Join("阿里cookies.txt"), cookies);

  const CollectorResult result =
      Collect("\xEF\xBB\xBF" + Link(Shirt()) + std::string(1, '\0') + "\n" + Link(Cup()) + "\n",
              {"--no-main", "--no-sku", "--no-desc"});

  ASSERT_EQ(result.exit_code, 0) << result.Shown();
  EXPECT_EQ(result.OutLines(), Concat({{kStarted}, ProgressLines(2), {Finished()}}));
  EXPECT_EQ(marketplace_.ProductPageCookies(),
            (std::vector<std::optional<std::string>>{"cna=abc; t=1", "cna=abc; t=1"}));
}

TEST_F(CollectCliTest, FilesAsNotepadSavesThemAreRead) {
  // The cookie file in UTF-8 with a byte-order mark; the links in UTF-16.
  WriteNativeFile(run_directory_.Join("阿里cookies.txt"),
                  "\xEF\xBB\xBF"
                  "cna=abc; t=1");
  // "第一个：" and then the link, in UTF-16 little-endian after its mark.
  std::string links = std::string("\xFF\xFE\x2C\x7B\x00\x4E\x2A\x4E\x1A\xFF", 10);
  for (char c : Link(Cup()) + "\r\n") links += std::string{c, '\0'};
  const std::string file = files_.Join("links.txt");
  WriteNativeFile(file, links);

  const CollectorResult result =
      RunCollector({{"--dir", run_directory_.path(), "--no-main", "--no-sku", "--no-desc", file}});

  ASSERT_EQ(result.exit_code, 0) << result.Shown();
  EXPECT_EQ(result.OutLines(), Concat({{kStarted}, ProgressLines(1), {Finished()}}));
  EXPECT_EQ(marketplace_.ProductPageCookies(),
            (std::vector<std::optional<std::string>>{"cna=abc; t=1"}));
}

TEST_F(CollectCliTest, AfterTheWallARunThatResumesAsksForNothingItHas) {
  FixtureProduct walled = Cup();
  walled.id = "610000000009";
  walled.wall = true;
  marketplace_.AddProduct(walled);
  const std::string links = Link(Shirt()) + "\n" + Link(walled) + "\n" + Link(Cup());

  // The first run does not resume, and still records what it collected completely.
  const CollectorResult first = Collect(links);
  ASSERT_EQ(first.exit_code, 3) << first.Shown();
  EXPECT_TRUE(Contains(first.err, "--resume")) << first.err;
  const std::string record = ReadNativeFile(run_directory_.Join("阿里巴巴/采集记录.txt"));
  EXPECT_EQ(record.rfind("610000000001\t1111\t", 0), 0u) << record;

  // The cookie is fresh now: the wall is gone.
  walled.wall = false;
  marketplace_.AddProduct(walled);
  marketplace_.Server().ClearRequests();
  const CollectorResult second = Collect(links, {"--resume"});

  ASSERT_EQ(second.exit_code, 0) << second.Shown();
  EXPECT_EQ(second.OutLines(), Concat({{kStarted}, ProgressLines(3), {Finished()}}));
  EXPECT_EQ(marketplace_.PathsRequested(hosts::kProductHost),
            (std::vector<std::string>{"/offer/610000000009.html", "/offer/610000000002.html"}));
  EXPECT_TRUE(Contains(second.err, "1 product skipped (collected before)")) << second.err;

  // Other boxes, or no resume: collected again.
  marketplace_.Server().ClearRequests();
  ASSERT_EQ(Collect(links, {"--resume", "--no-sku"}).exit_code, 0);
  EXPECT_EQ(marketplace_.PathsRequested(hosts::kProductHost).size(), 3u);
  marketplace_.Server().ClearRequests();
  ASSERT_EQ(Collect(links).exit_code, 0);
  EXPECT_EQ(marketplace_.PathsRequested(hosts::kProductHost).size(), 3u);
}

// The advice after the wall knows whether this run resumes, whichever way it was asked.
TEST_F(CollectCliTest, TheWallsAdviceKnowsWhetherTheRunResumes) {
  FixtureProduct walled = Cup();
  walled.wall = true;
  marketplace_.AddProduct(walled);
  struct Case {
    std::vector<std::string> arguments;
    std::string settings;  // tessaly.ini
    std::string advice;
  };
  for (const Case& c : {
           Case{{}, "", ", with --resume to skip the products collected completely."},
           Case{{"--resume"}, "", ": the products collected completely are skipped."},
           Case{{},
                "[collect]\nresume = true\n",
                ": the products collected completely are skipped."},
       }) {
    SCOPED_TRACE(c.settings + (c.arguments.empty() ? "" : c.arguments[0]));
    WriteNativeFile(run_directory_.Join("tessaly.ini"), c.settings);

    const CollectorResult result = Collect(Link(walled), c.arguments);

    ASSERT_EQ(result.exit_code, 3) << result.Shown();
    EXPECT_TRUE(Contains(result.err, "\nand run again" + c.advice + "\n")) << result.err;
  }
}

TEST_F(CollectCliTest, ForAChineseUserTheCollectorSpeaksChinese) {
  const ScopedEnv chinese("TESSALY_LANGUAGE", "zh_CN.UTF-8");

  const CollectorResult help = RunCollector({{"--help"}});
  EXPECT_EQ(help.exit_code, 0) << help.Shown();
  EXPECT_TRUE(Contains(help.out, "用法：tessaly-collect [选项] [链接文件]")) << help.out;
  EXPECT_TRUE(Contains(
      help.out, WindowsCollector() ? "130 按 Ctrl-C 或关闭控制台窗口" : "130 被 Ctrl-C 或 SIGTERM"))
      << help.out;
  EXPECT_FALSE(Contains(help.out, "TESSALY_")) << help.out;

  const CollectorResult usage = RunCollector({{"--bogus"}});
  EXPECT_EQ(usage.exit_code, 64) << usage.Shown();
  EXPECT_TRUE(Contains(usage.err, "未知的选项 --bogus")) << usage.err;
  // A value out of range names the range, as the settings file's messages do.
  for (const auto& [option, value, range] : {
           std::tuple{"--jobs", "99", "应为 1 到 16 的整数"},
           std::tuple{"--retries", "-1", "应为 0 到 10 的整数"},
           std::tuple{"--wait", "700", "应为 0 到 600 的秒数，如 2、0.5 或范围 1-3"},
       }) {
    const CollectorResult refused = RunCollector({{option, value, "links.txt"}});
    EXPECT_EQ(refused.exit_code, 64) << refused.Shown();
    EXPECT_TRUE(Contains(refused.err, std::string("tessaly-collect: 选项 ") + option + " 的值 \"" +
                                          value + "\" 无法使用（" + range + "）\n"))
        << refused.err;
  }
  // The system's reasons are the seller's words too.
  const std::string missing = files_.Join("没有的链接.txt");
  const CollectorResult unread = RunCollector({{"--dir", run_directory_.path(), missing}});
  EXPECT_EQ(unread.exit_code, 66) << unread.Shown();
  EXPECT_TRUE(
      Contains(unread.err, "无法读取链接文件 " + ShownPath(missing) + "：找不到该文件或文件夹\n"))
      << unread.err;

  marketplace_.SetImageStatus(Shirt().gallery_images[0], 404);
  const CollectorResult run = Collect(Link(Shirt()), {"--retries", "0"});
  EXPECT_EQ(run.exit_code, 4) << run.Shown();
  // The status texts are the system's own, in every language; the completion status
  // says where the files are, since there is nothing to click.
  EXPECT_EQ(run.OutLines(),
            Concat({{kStarted},
                    ProgressLines(1),
                    {"下载完毕，文件在 " + ShownPath(run_directory_.Join("阿里巴巴"))}}));
  EXPECT_TRUE(Contains(run.err, "图片未能下载：" + Shirt().gallery_images[0] +
                                    "：服务器上找不到（HTTP 404）；写了空占位文件 "))
      << run.err;
  EXPECT_TRUE(Contains(run.err, "；如果再采集一次仍然失败，说明图片已从服务器上删除\n")) << run.err;
  EXPECT_TRUE(
      Contains(run.err, "保存了 5 张图片，写了 1 个空占位文件，保留了 0 个原有文件；宝贝保存在 "))
      << run.err;

  // What made a request go again is said in Chinese too.
  const std::string picture = Cup().gallery_images[0];
  const std::string picture_host = picture.substr(8, picture.find('/', 8) - 8);  // "https://"
  const RefusingPort refusing;
  const ScopedEnv pictures_refused(
      "TESSALY_CONNECT_TO", picture_host + ":443:127.0.0.1:" + std::to_string(refusing.Port()) +
                                "," + marketplace_.ConnectToValue());
  const CollectorResult retried =
      Collect(Link(Cup()), {"--retries", "1", "--no-desc", "--no-sku", "--no-info"});
  EXPECT_EQ(retried.exit_code, 4) << retried.Shown();
  EXPECT_TRUE(Contains(retried.err,
                       "重试：" + Cup().gallery_images[0] + "：连接失败；接下来第 2 次（共 2 次）"))
      << retried.err;
}

// Two collectors into the same category at once, as a seller with two link lists
// might start them: each product collected completely has its line in the record.
TEST_F(CollectCliTest, TwoRunsIntoOneCategoryAtOnceKeepEveryLineOfTheRecord) {
  std::string links[2];
  Lines ids;
  for (int run = 0; run < 2; ++run) {
    for (int i = 1; i <= 20; ++i) {
      const std::string id = std::to_string(620000000000LL + run * 1000LL + i);
      FixtureProduct product = MakeProduct(id, {.title = "商品" + id, .price = "1.00"});
      marketplace_.AddProduct(product);
      links[run] += Link(product) + "\n";
      ids.push_back(product.id);
    }
  }

  CollectorResult results[2];
  std::thread other([&] {
    results[1] = RunCollector(
        {{"--dir", run_directory_.path(), "--no-main", "--no-sku", "--no-desc", "-"}, links[1]});
  });
  results[0] = RunCollector(
      {{"--dir", run_directory_.path(), "--no-main", "--no-sku", "--no-desc", "-"}, links[0]});
  other.join();

  for (const CollectorResult& result : results) ASSERT_EQ(result.exit_code, 0) << result.Shown();
  std::istringstream record(ReadNativeFile(run_directory_.Join("阿里巴巴/采集记录.txt")));
  Lines recorded;
  for (std::string line; std::getline(record, line);)
    recorded.push_back(line.substr(0, line.find('\t')));
  std::sort(recorded.begin(), recorded.end());
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(recorded, ids);
}

// A run killed outright leaves the temporary files of its transfers; the next run
// into the same folders takes them away.
TEST_F(CollectCliTest, TheNextRunRemovesTheTemporaryFilesOfAKilledRun) {
  const std::string links = Link(Shirt()) + "\n" + Link(Cup());
  const auto stall = marketplace_.StallPicture(Shirt().gallery_images[1]);
  CollectorCall call{{"--dir", run_directory_.path(), "-"}, links};
  call.stop_when = [&stall] { return stall->asked.load(); };
  call.stop_signal = SIGKILL;
  ASSERT_EQ(RunCollector(call).exit_code, -1);
  ASSERT_TRUE(Contains(DescribeTree(run_directory_.path()), "/.tessaly-"))
      << DescribeTree(run_directory_.path());

  marketplace_.AddProduct(Shirt());
  const CollectorResult again = Collect(links);

  ASSERT_EQ(again.exit_code, 0) << again.Shown();
  EXPECT_FALSE(Contains(DescribeTree(run_directory_.path()), ".tessaly-"))
      << DescribeTree(run_directory_.path());
  EXPECT_FALSE(Contains(DescribeTree(run_directory_.path()), ".part"));
}

}  // namespace
}  // namespace tessaly::testing
