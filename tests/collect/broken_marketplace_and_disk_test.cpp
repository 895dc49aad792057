// Whole runs against a marketplace and a disk that fail in the ways the real ones
// do: a page cut off mid-way, pictures that all fail or redirect forever, redirects
// that would carry the user's cookie elsewhere, a twenty-megabyte page, folders and
// files that cannot be made, a full disk, a cookie file that changes under the run.
// What must hold each time: the run ends or goes on as it should, no good earlier
// file is replaced by a worse one, no temporary file is left behind, and the user's
// cookie reaches nothing but the product pages over https.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "base/file_primitives.h"
#include "collect/cookie_file.h"
#include "marketplace_run_fixture.h"
#include "support/product_factory.h"

namespace tessaly::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Temporary files the atomic writes would leave if one went wrong.
std::vector<std::string> Temporaries(const std::string& root) {
  std::vector<std::string> found;
  std::error_code ignored;
  for (auto it = fs::recursive_directory_iterator(root, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(".tessaly-", 0) == 0 || name.ends_with(".part")) {
      found.push_back(it->path().string());
    }
  }
  return found;
}

// Makes every write of `seams` whose path passes `fails` fail as a full disk would,
// for the life of the value.
class DiskFull {
 public:
  DiskFull(FileSeams& seams, std::function<bool(const std::string& utf8Path)> fails)
      : seams_(seams) {
    seams_.writeFault = [fails](const Text& path) { return fails(GbkToUtf8(path)); };
  }
  ~DiskFull() { seams_.writeFault = {}; }
  DiskFull(const DiskFull&) = delete;
  DiskFull& operator=(const DiskFull&) = delete;

 private:
  FileSeams& seams_;
};

class CollectFaultTest : public MarketplaceRunTest {
 protected:
  CollectFaultTest() {
    product_ = MakeProduct("555555555555", {.title = "故障",
                                            .price = "9.90",
                                            .itemNumber = "F-1",
                                            .gallery = 2,
                                            .description = 1,
                                            .options = {"红色", "蓝色"}});
  }

  ~CollectFaultTest() override {
    EXPECT_EQ(Temporaries(run_directory_.path()), std::vector<std::string>{});
  }

  std::vector<std::string> Pictures() const {
    std::vector<std::string> all = product_.gallery_images;
    all.insert(all.end(), product_.description_images.begin(), product_.description_images.end());
    for (const auto& sku : product_.skus) all.push_back(sku.second);
    return all;
  }

  std::string Info() const {
    return InfoFile(product_.id, product_.title, product_.item_number, product_.price);
  }

  // The lines of DescribeTree after a complete run of product_.
  std::vector<std::string> CompleteTreeLines() const {
    const std::string folder = "阿里巴巴/" + product_.title + "/";
    return {"阿里巴巴/",
            folder,
            FileLine(folder + product_.id + ".txt", Info()),
            folder + "主图/",
            ImageLine(folder + "主图/1.jpg", product_.gallery_images[0]),
            ImageLine(folder + "主图/2.jpg", product_.gallery_images[1]),
            folder + "详情图/",
            ImageLine(folder + "详情图/1.jpg", product_.description_images[0]),
            folder + "SKU图/",
            ImageLine(folder + "SKU图/红色.jpg", product_.skus[0].second),
            ImageLine(folder + "SKU图/蓝色.jpg", product_.skus[1].second)};
  }
  std::string CompleteTree() const { return TreeOf(CompleteTreeLines()); }

  FixtureProduct product_;
};

TEST_F(CollectFaultTest, PageCutOffMidWayNeverReplacesACompleteInformationFile) {
  marketplace_.AddProduct(product_);
  PasteLinks({product_.id});
  ASSERT_EQ(Run(), RunEnd::kFinished);
  ASSERT_EQ(Tree(), CompleteTree());

  // The page now breaks off after its title, before the price and the item number.
  const std::string page = FixtureMarketplace::RenderPage(product_);
  const std::size_t cut = page.find("<meta property=\"og:product:price\"");
  ASSERT_NE(cut, std::string::npos);
  marketplace_.Server().Handle(
      hosts::kProductHost, FixtureMarketplace::ProductPagePath(product_.id),
      [page, cut](const auto&, auto& response) {
        response.set_content_provider(
            page.size(), "text/html",
            [page, cut](std::size_t offset, std::size_t, httplib::DataSink& sink) {
              if (offset > 0) return false;  // closes the connection mid-body
              sink.write(page.data(), cut);
              return true;
            });
      });

  EXPECT_EQ(Run(), RunEnd::kFinished);

  EXPECT_EQ(Read("阿里巴巴/故障/555555555555.txt"), Info());
  EXPECT_EQ(Tree(), CompleteTree());
}

// One zero byte after the head once ended a GBK page there: only the information
// file came, and the product went into the record as complete, so a run that
// resumes skipped it for good. A zero byte in the description document lost its
// pictures the same way.
TEST_F(CollectFaultTest, AZeroByteInAPageOrItsDescriptionHidesNothingAfterIt) {
  const struct {
    const char* what;
    const char* charset;
    bool declared;
  } cases[] = {{"GBK, declared", "gbk", true},
               {"GBK, no declaration", "gbk", false},
               {"UTF-8", "utf-8", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(run_directory_.Join("阿里巴巴"));
    product_.charset = c.charset;
    marketplace_.AddProduct(product_);
    std::string page = FixtureMarketplace::RenderPage(product_);
    if (!c.declared) {
      const std::size_t meta = page.find("<meta charset=");
      page.erase(meta, page.find('>', meta) + 1 - meta);
    }
    page.insert(page.find("</head>") + 7, 1, '\0');
    marketplace_.SetProductPage(product_.id, page);
    std::string document = FixtureMarketplace::RenderDescription(product_);
    document.insert(0, 1, '\0');
    marketplace_.ServeBytes(FixtureMarketplace::DescriptionAddress(product_.id),
                            std::make_shared<const std::string>(document), "text/html");
    PasteLinks({product_.id});

    EXPECT_EQ(Run(), RunEnd::kFinished);

    EXPECT_EQ(Tree(), CompleteTree());
    EXPECT_EQ(RecordedProducts(), (std::vector<std::string>{product_.id + "\t1111"}));
  }
}

enum class PictureFault { kServerError, kTooManyRequests, kRedirectLoop };

class EveryPictureFailsTest : public CollectFaultTest,
                              public ::testing::WithParamInterface<PictureFault> {};

TEST_P(EveryPictureFailsTest, LeavesEmptyPlaceholdersKeepsEarlierPicturesAndFinishes) {
  marketplace_.AddProduct(product_);
  for (const std::string& picture : Pictures()) {
    switch (GetParam()) {
      case PictureFault::kServerError:
        marketplace_.SetImageStatus(picture, 500);
        break;
      case PictureFault::kTooManyRequests:
        marketplace_.SetImageStatus(picture, 429);
        break;
      case PictureFault::kRedirectLoop: {
        const std::string path = picture.substr(picture.find('/', 8));
        marketplace_.Server().Handle("cbu01.alicdn.com", path,
                                     [picture](const auto&, auto& response) {
                                       response.status = 302;
                                       response.set_header("Location", picture);
                                       response.set_content("<html>moved</html>", "text/html");
                                     });
        break;
      }
    }
  }
  fs::create_directories(run_directory_.Join("阿里巴巴/故障/主图"));
  WriteNativeFile(run_directory_.Join("阿里巴巴/故障/主图/1.jpg"), "earlier picture");
  PasteLinks({product_.id});

  EXPECT_EQ(Run(), RunEnd::kFinished);

  const std::string folder = "阿里巴巴/故障/";
  EXPECT_EQ(Tree(), TreeOf({"阿里巴巴/", folder, FileLine(folder + product_.id + ".txt", Info()),
                            folder + "主图/", folder + "主图/1.jpg (15)", folder + "主图/2.jpg (0)",
                            folder + "详情图/", folder + "详情图/1.jpg (0)", folder + "SKU图/",
                            folder + "SKU图/红色.jpg (0)", folder + "SKU图/蓝色.jpg (0)"}));
  EXPECT_EQ(Read(folder + "主图/1.jpg"), "earlier picture");
  EXPECT_EQ(window_.Statuses().back(), "下载完毕,点击查看！");
  // Each failure says what happened: a loop is no silent server.
  const std::string what = GetParam() == PictureFault::kServerError       ? "HTTP 500"
                           : GetParam() == PictureFault::kTooManyRequests ? "HTTP 429"
                                                                          : "too many redirects";
  const std::vector<std::string> failures = window_.EventsOf("picture-failed:");
  EXPECT_EQ(failures.size(), Pictures().size());
  for (const std::string& failure : failures) {
    EXPECT_NE(failure.find("|" + what + "|"), std::string::npos) << failure;
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, EveryPictureFailsTest,
                         ::testing::Values(PictureFault::kServerError,
                                           PictureFault::kTooManyRequests,
                                           PictureFault::kRedirectLoop));

TEST_F(CollectFaultTest, UsersCookieGoesOnlyToTheMarketplaceOverHttps) {
  const std::string secret = "sid=USERSECRET";
  WriteCookieFile(context_, secret + "; cna=abc");
  // Four products: one served directly, three whose pages redirect to plain http,
  // to another marketplace host (which, like a browser, gets the cookie) and to
  // a host of somebody else's.
  const std::vector<std::string> ids = {"111111111111", "222222222222", "333333333333",
                                        "444444444444"};
  const std::vector<std::string> targets = {"", "http://detail.1688.com/moved/222222222222.html",
                                            "https://www.1688.com/moved/333333333333.html",
                                            "https://tracker.alicdn.com/collect"};
  for (std::size_t i = 0; i < ids.size(); ++i) {
    FixtureProduct product = product_;
    product.id = ids[i];
    product.title = "商品" + ids[i];
    product.gallery_images = {FixtureMarketplace::GalleryImage(ids[i], 1)};
    product.description_images = {FixtureMarketplace::DescriptionImage(ids[i], 1)};
    product.skus = {{"红色", FixtureMarketplace::SkuImage(ids[i], 1)}};
    marketplace_.AddProduct(product);
    if (targets[i].empty()) continue;
    const std::string page = FixtureMarketplace::RenderPage(product);
    marketplace_.Server().Handle(hosts::kProductHost, FixtureMarketplace::ProductPagePath(ids[i]),
                                 [target = targets[i]](const auto&, auto& response) {
                                   response.status = 302;
                                   response.set_header("Location", target);
                                   response.set_header("Set-Cookie", "hop=1; Path=/");
                                 });
    const std::size_t hostStart = targets[i].find("://") + 3;
    const std::size_t pathStart = targets[i].find('/', hostStart);
    marketplace_.Server().Handle(
        targets[i].substr(hostStart, pathStart - hostStart), targets[i].substr(pathStart),
        [page](const auto&, auto& response) { response.set_content(page, "text/html"); });
  }
  PasteLinks(ids);

  EXPECT_EQ(Run(), RunEnd::kFinished);

  int productPagesWithCookie = 0;
  int marketplaceHopsWithCookie = 0;
  int otherRequests = 0;
  for (const RecordedRequest& request : marketplace_.Requests()) {
    std::string cookies;
    for (const auto& [name, value] : request.headers) {
      if (name == "Cookie") cookies += value;
    }
    const bool productPage = request.scheme == "https" && request.host == hosts::kProductHost &&
                             request.path.rfind("/offer/", 0) == 0;
    if (productPage) {
      EXPECT_NE(cookies.find(secret), std::string::npos) << request.path;
      ++productPagesWithCookie;
    } else if (request.scheme == "https" && request.host == hosts::kHomeHost &&
               request.path.rfind("/moved/", 0) == 0) {
      EXPECT_NE(cookies.find(secret), std::string::npos) << request.path;
      ++marketplaceHopsWithCookie;
    } else {
      EXPECT_EQ(cookies.find("USERSECRET"), std::string::npos)
          << request.scheme << "://" << request.host << request.path;
      ++otherRequests;
    }
  }
  EXPECT_EQ(productPagesWithCookie, 4);
  EXPECT_EQ(marketplaceHopsWithCookie, 1);
  // The version text, two redirect targets, and per product a description
  // document and three pictures.
  EXPECT_EQ(otherRequests, 1 + 2 + 4 * 4);
  // Each redirected page was still collected in full.
  for (const std::string& id : ids) {
    EXPECT_TRUE(NativeExists(run_directory_.Join("阿里巴巴/商品" + id + "/SKU图/红色.jpg"))) << id;
  }
}

TEST_F(CollectFaultTest, TwentyMegabytePageIsWorkedThroughInBoundedTime) {
  product_.charset = "utf-8";  // the whole page is decoded once more
  std::string page = FixtureMarketplace::RenderPage(product_);
  // Twenty megabytes of decoys inside the gallery and before the options: links
  // that are almost picture addresses, names outside any option list, dots.
  const std::string decoy =
      "<li>详情 https://cbu01.alicdn.com/img/ibank/1_2.400x400 name\":\"不是选项\" "
      "https://example/ ....... 0123456789</li>\n";
  std::string filler;
  filler.reserve((20u << 20) + decoy.size());
  while (filler.size() < (20u << 20)) filler += decoy;
  page.insert(page.find("tab-trigger") + std::string("tab-trigger").size(), filler);
  marketplace_.AddProduct(product_);
  marketplace_.SetProductPage(product_.id, page);
  PasteLinks({product_.id});

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Run(), RunEnd::kFinished);
  const auto took = std::chrono::steady_clock::now() - start;

  EXPECT_EQ(Tree(), CompleteTree());
  EXPECT_LT(took, 60s);
  RecordProperty(
      "milliseconds",
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
}

TEST_F(CollectFaultTest, ProductFolderThatCannotBeMadeSkipsOnlyThatProduct) {
  FixtureProduct blocked = product_;
  blocked.id = "111111111111";
  blocked.title = "被占用";
  blocked.gallery_images = {FixtureMarketplace::GalleryImage(blocked.id, 1)};
  blocked.description_images = {};
  blocked.skus = {};
  marketplace_.AddProduct(blocked);
  marketplace_.AddProduct(product_);
  fs::create_directories(run_directory_.Join("阿里巴巴"));
  WriteNativeFile(run_directory_.Join("阿里巴巴/被占用"), "a file of the user's");
  PasteLinks({blocked.id, product_.id});

  EXPECT_EQ(Run(), RunEnd::kFinished);

  EXPECT_EQ(Read("阿里巴巴/被占用"), "a file of the user's");
  std::vector<std::string> expected = CompleteTreeLines();
  expected.push_back("阿里巴巴/被占用 (20)");
  EXPECT_EQ(Tree(), TreeOf(expected));
  for (const std::string& event : window_.Events()) {
    EXPECT_EQ(event.find("被占用"), std::string::npos) << event;
  }
}

TEST_F(CollectFaultTest, FilesThatCannotBeWrittenLeaveWhatStandsInTheirPlace) {
  marketplace_.AddProduct(product_);
  for (const char* occupied : {"阿里巴巴/故障/555555555555.txt/", "阿里巴巴/故障/主图/1.jpg/",
                               "阿里巴巴/故障/SKU图/红色.jpg/"}) {
    fs::create_directories(run_directory_.Join(occupied));
  }
  PasteLinks({product_.id});

  EXPECT_EQ(Run(), RunEnd::kFinished);

  const std::string folder = "阿里巴巴/故障/";
  EXPECT_EQ(Tree(), TreeOf({"阿里巴巴/", folder, folder + "555555555555.txt/", folder + "主图/",
                            folder + "主图/1.jpg/",
                            ImageLine(folder + "主图/2.jpg", product_.gallery_images[1]),
                            folder + "详情图/",
                            ImageLine(folder + "详情图/1.jpg", product_.description_images[0]),
                            folder + "SKU图/", folder + "SKU图/红色.jpg/",
                            ImageLine(folder + "SKU图/蓝色.jpg", product_.skus[1].second)}));
}

TEST_F(CollectFaultTest, FullDiskKeepsEveryEarlierFileWhole) {
  marketplace_.AddProduct(product_);
  PasteLinks({product_.id});
  // An earlier run left every file; the marketplace has one picture more by now.
  const std::string folder = "阿里巴巴/故障/";
  for (const char* sub : {"主图", "详情图", "SKU图"}) {
    fs::create_directories(run_directory_.Join(folder + sub));
  }
  const std::vector<std::string> earlier = {"555555555555.txt", "主图/1.jpg",     "主图/2.jpg",
                                            "详情图/1.jpg",     "SKU图/红色.jpg", "SKU图/蓝色.jpg"};
  for (const std::string& file : earlier) {
    WriteNativeFile(run_directory_.Join(folder + file), "earlier " + file);
  }
  product_.gallery_images.push_back(FixtureMarketplace::GalleryImage(product_.id, 3));
  marketplace_.AddProduct(product_);

  {
    // The disk fills up as the second file of the run is written, and stays full.
    int writes = 0;
    DiskFull full(context_.files, [&writes](const std::string&) { return ++writes >= 2; });
    EXPECT_EQ(Run(), RunEnd::kFinished);
  }

  // The information file (the first write) is new; every later write failed and
  // left the earlier file whole, and the new picture is missing, not half there.
  EXPECT_EQ(Read(folder + "555555555555.txt"), Info());
  for (std::size_t i = 1; i < earlier.size(); ++i) {
    EXPECT_EQ(Read(folder + earlier[i]), "earlier " + earlier[i]);
  }
  EXPECT_FALSE(NativeExists(run_directory_.Join(folder + "主图/3.jpg")));
  EXPECT_EQ(window_.Statuses().back(), "下载完毕,点击查看！");
}

TEST_F(CollectFaultTest, CookieFileChangedEmptiedOrUnreadableBetweenProducts) {
  const std::vector<std::string> ids = {"111111111111", "222222222222", "333333333333",
                                        "444444444444"};
  for (const std::string& id : ids) {
    FixtureProduct product = MakeProduct(id, {.title = "商品" + id});
    marketplace_.AddProduct(product);
  }
  PasteLinks(ids);
  for (int box = 1; box <= 3; ++box) window_.ticked[box] = false;
  const std::string cookieFile = GbkToUtf8(CookieFilePath(context_));
  WriteNativeFile(cookieFile, "sid=first");
  int product = 0;
  // Between two products (the information box is read once per product).
  window_.on_read_box = [&](CheckBox box) {
    if (box != CheckBox::kProductInfo) return;
    std::error_code ignored;
    switch (++product) {
      case 1:  // a folder where the file was: it cannot be read
        fs::remove(NativePath(cookieFile), ignored);
        fs::create_directory(NativePath(cookieFile), ignored);
        break;
      case 2:  // the file is back, with a new value
        fs::remove(NativePath(cookieFile), ignored);
        WriteNativeFile(cookieFile, "sid=second");
        break;
      case 3:  // emptied
        WriteNativeFile(cookieFile, "");
        break;
    }
  };

  EXPECT_EQ(Run(), RunEnd::kFinished);

  EXPECT_EQ(marketplace_.ProductPageCookies(),
            (std::vector<std::optional<std::string>>{"sid=first", std::nullopt, "sid=second",
                                                     std::nullopt}));
  for (const std::string& id : ids) {
    EXPECT_TRUE(NativeExists(run_directory_.Join("阿里巴巴/商品" + id + "/" + id + ".txt"))) << id;
  }
}

// The pictures of a page wait, arrived, for their turn to be put in place while the
// next product's page comes; were each to hold its file open meanwhile, a page of
// thousands would run out of them (Linux allows a process 1,024 by default).
TEST_F(CollectFaultTest, APageOfThousandsOfPicturesDoesNotRunOutOfOpenFiles) {
#ifdef _WIN32
  GTEST_SKIP() << "the limit of open files is Linux's";
#else
  constexpr int kPictures = 5000;
  product_.description_images.clear();
  for (int i = 1; i <= kPictures; ++i) {
    product_.description_images.push_back(FixtureMarketplace::DescriptionImage(product_.id, i));
  }
  marketplace_.AddProduct(product_);
  FixtureProduct next = MakeProduct("666666666666", {.title = "下一个"});
  marketplace_.AddProduct(next);
  // The next page comes once the page's last picture has been asked for: by then
  // every picture of the page has arrived, or nearly, and waits.
  auto lastAsked = std::make_shared<std::atomic<bool>>(false);
  const std::string last = product_.description_images.back();
  const std::size_t pathStart = last.find('/', std::string("https://").size());
  marketplace_.Server().Handle(
      last.substr(8, pathStart - 8), last.substr(pathStart),
      [lastAsked, bytes = FixtureMarketplace::ImageBytes(last)](const auto&, auto& response) {
        *lastAsked = true;
        response.set_content(bytes, "image/jpeg");
      });
  marketplace_.Server().Handle(
      hosts::kProductHost, FixtureMarketplace::ProductPagePath(next.id),
      [lastAsked, page = FixtureMarketplace::RenderPage(next)](const auto&, auto& response) {
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (!*lastAsked && std::chrono::steady_clock::now() < until) {
          std::this_thread::sleep_for(5ms);
        }
        std::this_thread::sleep_for(200ms);
        response.set_content(page, "text/html");
      });
  PasteLinks({product_.id, next.id});
  // Room for what is open now and for the run's connections, both ends of which
  // are in this process; far from room for the page's pictures.
  int highest = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    highest = std::max(highest, std::stoi(entry.path().filename().string()));
  }
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
  rlimit lowered = before;
  lowered.rlim_cur = static_cast<rlim_t>(highest + 128);
  ASSERT_LT(lowered.rlim_cur, static_cast<rlim_t>(kPictures));
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  const RunEnd end = Run();
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);

  EXPECT_EQ(end, RunEnd::kFinished);
  EXPECT_EQ(window_.EventsOf("message:"), std::vector<std::string>{});
  EXPECT_EQ(window_.EventsOf("image:").size(), Pictures().size());
  EXPECT_EQ(Read("阿里巴巴/故障/详情图/" + std::to_string(kPictures) + ".jpg"),
            FixtureMarketplace::ImageBytes(last));
#endif
}

}  // namespace
}  // namespace tessaly::testing
