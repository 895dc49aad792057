/*
 * Runs products through the picture steps and checks the files, failure events and requests they
 * leave. It covers main pictures, description pictures taken from the description document, and
 * option pictures named after their options. A failed, cut-off or empty answer keeps a file that
 * existed before the run (reported as kept); otherwise it leaves an empty placeholder. Where the
 * folder cannot be made, the event reports not written. Each test starts from product 555555555555
 * titled 图片 and unticks the picture kinds it does not check.
 */
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "marketplace_run_fixture.h"
#include "support/product_factory.h"

namespace tessaly::testing {
namespace {

class ImageStepsTest : public MarketplaceRunTest {
 protected:
  // Product info is unticked, so the trees compared below hold only picture folders.
  ImageStepsTest() {
    product_ = MakeProduct("555555555555", {.title = "图片"});
    window_.ticked[static_cast<int>(CheckBox::kProductInfo)] = false;
  }

  // Adds the product as it stands, pastes its link and requires a finished run. A fatal assertion
  // here ends only this helper, not the calling test. Tests that change the marketplace after
  // AddProduct do these steps themselves.
  void RunProduct() {
    marketplace_.AddProduct(product_);
    PasteLinks({product_.id});
    ASSERT_EQ(Run(), RunEnd::kFinished);
  }

  // Any kind other than gallery or description, such as sku, gives an option picture's address.
  std::string Image(const std::string& id, const char* kind, int number) const {
    if (std::string(kind) == "gallery") return FixtureMarketplace::GalleryImage(id, number);
    if (std::string(kind) == "description") {
      return FixtureMarketplace::DescriptionImage(id, number);
    }
    return FixtureMarketplace::SkuImage(id, number);
  }

  FixtureProduct product_;
};

TEST_F(ImageStepsTest, MainPicturesAreFetchedWithoutTheirSizeSuffix) {
  for (int i = 1; i <= 3; ++i) product_.gallery_images.push_back(Image(product_.id, "gallery", i));
  window_.ticked[static_cast<int>(CheckBox::kDescriptionImages)] = false;
  window_.ticked[static_cast<int>(CheckBox::kSkuImages)] = false;

  RunProduct();

  // Fetched several at once, in whatever order they start.
  std::vector<std::string> requested = marketplace_.PathsRequested("cbu01.alicdn.com");
  // Sorting makes the comparison independent of which download starts first. The paths carry only
  // the bare _1.jpg to _3.jpg names.
  std::sort(requested.begin(), requested.end());
  EXPECT_EQ(requested, (std::vector<std::string>{"/img/ibank/2019/555555555555_1.jpg",
                                                 "/img/ibank/2019/555555555555_2.jpg",
                                                 "/img/ibank/2019/555555555555_3.jpg"}));
  // Files are numbered from 1 in gallery order, so file i holds gallery picture i-1.
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(Read("阿里巴巴/图片/主图/" + std::to_string(i) + ".jpg"),
              FixtureMarketplace::ImageBytes(product_.gallery_images[i - 1]));
  }
}

// Picture 1 fails over an earlier file and keeps it, and picture 2 fails with nothing earlier and
// becomes an empty placeholder. Picture 3 is saved. File 4, which no picture maps to, is left
// alone. The description picture fails with nothing earlier and becomes a placeholder.
TEST_F(ImageStepsTest, FailedDownloadKeepsAnEarlierPictureAndNeverStoresAnErrorPage) {
  for (int i = 1; i <= 3; ++i) product_.gallery_images.push_back(Image(product_.id, "gallery", i));
  // An earlier run left pictures 1 and 4; the marketplace now fails 1 and 2.
  std::filesystem::create_directories(run_directory_.Join("阿里巴巴/图片/主图"));
  WriteNativeFile(run_directory_.Join("阿里巴巴/图片/主图/1.jpg"), "earlier picture 1");
  WriteNativeFile(run_directory_.Join("阿里巴巴/图片/主图/4.jpg"), "earlier picture 4");
  marketplace_.SetImageStatus(product_.gallery_images[0], 404);
  marketplace_.SetImageStatus(product_.gallery_images[1], 500);
  // A description picture that fails where no earlier file exists.
  product_.description_images = {Image(product_.id, "description", 1)};
  window_.ticked[static_cast<int>(CheckBox::kSkuImages)] = false;
  marketplace_.AddProduct(product_);
  marketplace_.SetImageStatus(product_.description_images[0], 404);
  PasteLinks({product_.id});

  ASSERT_EQ(Run(), RunEnd::kFinished);

  // Each tree line gives a file's size. 17 is the length of "earlier picture 1" and "earlier
  // picture 4", and 0 marks a placeholder.
  EXPECT_EQ(Tree(), TreeOf({
                        "阿里巴巴/",
                        "阿里巴巴/图片/",
                        "阿里巴巴/图片/主图/",
                        "阿里巴巴/图片/主图/1.jpg (17)",
                        "阿里巴巴/图片/主图/2.jpg (0)",
                        ImageLine("阿里巴巴/图片/主图/3.jpg", product_.gallery_images[2]),
                        "阿里巴巴/图片/主图/4.jpg (17)",
                        "阿里巴巴/图片/详情图/",
                        "阿里巴巴/图片/详情图/1.jpg (0)",
                    }));
  EXPECT_EQ(Read("阿里巴巴/图片/主图/1.jpg"), "earlier picture 1");
  const std::string folder = run_directory_.path() + "/阿里巴巴/图片/";
  EXPECT_EQ(window_.EventsOf("picture-failed:"),
            (std::vector<std::string>{
                "picture-failed:" + product_.gallery_images[0] + "|" + folder +
                    "主图/1.jpg|HTTP 404|kept",
                "picture-failed:" + product_.gallery_images[1] + "|" + folder +
                    "主图/2.jpg|HTTP 500|placeholder",
                "picture-failed:" + product_.description_images[0] + "|" + folder +
                    "详情图/1.jpg|HTTP 404|placeholder",
            }));
  // Only the saved picture 3 raises an image event; failed pictures raise none.
  EXPECT_EQ(window_.EventsOf("image:"),
            (std::vector<std::string>{"image:" + folder + "主图/3.jpg"}));

  // Served again, the picture replaces the placeholder and the earlier one alike.
  marketplace_.SetImageStatus(product_.gallery_images[0], 0);
  marketplace_.SetImageStatus(product_.gallery_images[1], 0);
  ASSERT_EQ(Run(), RunEnd::kFinished);
  EXPECT_EQ(Read("阿里巴巴/图片/主图/1.jpg"),
            FixtureMarketplace::ImageBytes(product_.gallery_images[0]));
  EXPECT_EQ(Read("阿里巴巴/图片/主图/2.jpg"),
            FixtureMarketplace::ImageBytes(product_.gallery_images[1]));
}

// A cut-off answer is reported as cut off and handled like any failure: the earlier file is kept,
// or an empty placeholder is written when there is none.
TEST_F(ImageStepsTest, PictureCutOffMidWayNeverReplacesACompleteOne) {
  for (int i = 1; i <= 2; ++i) product_.gallery_images.push_back(Image(product_.id, "gallery", i));
  window_.ticked[static_cast<int>(CheckBox::kSkuImages)] = false;
  window_.ticked[static_cast<int>(CheckBox::kDescriptionImages)] = false;
  std::filesystem::create_directories(run_directory_.Join("阿里巴巴/图片/主图"));
  WriteNativeFile(run_directory_.Join("阿里巴巴/图片/主图/1.jpg"), "earlier picture 1");
  marketplace_.AddProduct(product_);
  marketplace_.SetImageStatus(product_.gallery_images[0], FixtureMarketplace::kCutOff);
  marketplace_.SetImageStatus(product_.gallery_images[1], FixtureMarketplace::kCutOff);
  PasteLinks({product_.id});

  ASSERT_EQ(Run(), RunEnd::kFinished);

  EXPECT_EQ(Read("阿里巴巴/图片/主图/1.jpg"), "earlier picture 1");
  // With nothing earlier, an empty placeholder: a part under the picture's name would
  // pass for the picture.
  EXPECT_EQ(Read("阿里巴巴/图片/主图/2.jpg"), "");
  const std::string folder = run_directory_.path() + "/阿里巴巴/图片/主图/";
  EXPECT_EQ(
      window_.EventsOf("picture-failed:"),
      (std::vector<std::string>{
          "picture-failed:" + product_.gallery_images[0] + "|" + folder + "1.jpg|cut off|kept",
          "picture-failed:" + product_.gallery_images[1] + "|" + folder +
              "2.jpg|cut off|placeholder",
      }));
}

TEST_F(ImageStepsTest, PictureThisRunWroteForAnotherProductIsNeverPassedOffAsThisOnes) {
  // Two products with one title share a folder. The first saves its pictures; of
  // the second's, 1 fails, 2 is cut off, 3 finds a file from before the run, and its
  // description picture comes back empty.
  FixtureProduct first = product_;
  first.gallery_images = {Image(first.id, "gallery", 1), Image(first.id, "gallery", 2)};
  first.description_images = {Image(first.id, "description", 1)};
  // The same title as the first product, so both products share 阿里巴巴/图片.
  FixtureProduct second = product_;
  second.id = "666666666666";
  for (int i = 1; i <= 3; ++i) second.gallery_images.push_back(Image(second.id, "gallery", i));
  second.description_images = {Image(second.id, "description", 1)};
  window_.ticked[static_cast<int>(CheckBox::kSkuImages)] = false;
  std::filesystem::create_directories(run_directory_.Join("阿里巴巴/图片/主图"));
  WriteNativeFile(run_directory_.Join("阿里巴巴/图片/主图/3.jpg"), "earlier picture 3");
  marketplace_.AddProduct(first);
  marketplace_.AddProduct(second);
  marketplace_.SetImageStatus(second.gallery_images[0], 404);
  marketplace_.SetImageStatus(second.gallery_images[1], FixtureMarketplace::kCutOff);
  marketplace_.SetImageStatus(second.gallery_images[2], 404);
  // A pointer to an empty string serves a zero-length body, which is reported as no answer.
  marketplace_.ServeBytes(second.description_images[0], std::make_shared<const std::string>(),
                          "image/jpeg");
  PasteLinks({first.id, second.id});

  ASSERT_EQ(Run(), RunEnd::kFinished);

  EXPECT_EQ(Read("阿里巴巴/图片/主图/1.jpg"), "");
  EXPECT_EQ(Read("阿里巴巴/图片/主图/2.jpg"), "");
  // File 3 existed before the run and is kept. Files 1 and 2, written this run by the first
  // product, are replaced with placeholders, as is the first product's description picture.
  EXPECT_EQ(Read("阿里巴巴/图片/主图/3.jpg"), "earlier picture 3");
  EXPECT_EQ(Read("阿里巴巴/图片/详情图/1.jpg"), "");
  const std::string folder = run_directory_.path() + "/阿里巴巴/图片/";
  EXPECT_EQ(
      window_.EventsOf("picture-failed:"),
      (std::vector<std::string>{
          "picture-failed:" + second.gallery_images[0] + "|" + folder +
              "主图/1.jpg|HTTP 404|placeholder",
          "picture-failed:" + second.gallery_images[1] + "|" + folder +
              "主图/2.jpg|cut off|placeholder",
          "picture-failed:" + second.gallery_images[2] + "|" + folder + "主图/3.jpg|HTTP 404|kept",
          "picture-failed:" + second.description_images[0] + "|" + folder +
              "详情图/1.jpg|no answer|placeholder",
      }));
}

// The pasted link runs the same product twice. The second pass gets 503 and must keep the picture
// the first pass saved, reporting it as kept. Unlike another product's file from this run, this
// picture is not replaced with a placeholder.
TEST_F(ImageStepsTest, LinkPastedTwiceKeepsThePictureItsFirstPassSaved) {
  product_.gallery_images = {Image(product_.id, "gallery", 1)};
  window_.ticked[static_cast<int>(CheckBox::kSkuImages)] = false;
  window_.ticked[static_cast<int>(CheckBox::kDescriptionImages)] = false;
  marketplace_.AddProduct(product_);
  // The picture fails from its second request on. One picture at a time, so that
  // the first pass asks first, as a user pasting the link twice would see it.
  const ScopedEnv oneAtATime("TESSALY_TEST_JOBS", "1");
  const std::string picture = product_.gallery_images[0];
  int requests = 0;
  // find(".com") + 4 skips the four characters of .com, leaving the path that starts with a slash.
  marketplace_.Server().Handle("cbu01.alicdn.com", picture.substr(picture.find(".com") + 4),
                               [&requests, picture](const auto&, auto& response) {
                                 // requests counts every call, and the counter outlives the run
                                 // because it lives in the test; only the first call gets the
                                 // picture.
                                 if (++requests == 1) {
                                   response.set_content(FixtureMarketplace::ImageBytes(picture),
                                                        "image/jpeg");
                                 } else {
                                   response.status = 503;
                                   response.set_content("busy", "text/plain");
                                 }
                               });
  PasteLinks({product_.id, product_.id});

  ASSERT_EQ(Run(), RunEnd::kFinished);

  EXPECT_EQ(Read("阿里巴巴/图片/主图/1.jpg"),
            FixtureMarketplace::ImageBytes(product_.gallery_images[0]));
  EXPECT_EQ(window_.EventsOf("picture-failed:"),
            (std::vector<std::string>{"picture-failed:" + product_.gallery_images[0] + "|" +
                                      run_directory_.path() +
                                      "/阿里巴巴/图片/主图/1.jpg|HTTP 503|kept"}));
}

// A plain file named 主图 blocks the main-picture folder. Picture 1 downloads but cannot be written
// and raises no event. Picture 2's 404 is reported as not written. The description folder is
// unaffected and its picture is saved.
TEST_F(ImageStepsTest, PicturesThatCannotBeWrittenAreSkippedAndTheRunGoesOn) {
  product_.gallery_images = {Image(product_.id, "gallery", 1), Image(product_.id, "gallery", 2)};
  product_.description_images = {Image(product_.id, "description", 1)};
  window_.ticked[static_cast<int>(CheckBox::kSkuImages)] = false;
  // A file stands where the main pictures' folder belongs.
  std::filesystem::create_directories(run_directory_.Join("阿里巴巴/图片"));
  WriteNativeFile(run_directory_.Join("阿里巴巴/图片/主图"), "in the way");
  marketplace_.AddProduct(product_);
  marketplace_.SetImageStatus(product_.gallery_images[1], 404);

  RunProduct();

  // The blocking file keeps its 10 bytes, the length of "in the way".
  EXPECT_EQ(Tree(), TreeOf({
                        "阿里巴巴/",
                        "阿里巴巴/图片/",
                        "阿里巴巴/图片/主图 (10)",
                        "阿里巴巴/图片/详情图/",
                        ImageLine("阿里巴巴/图片/详情图/1.jpg", product_.description_images[0]),
                    }));
  EXPECT_EQ(window_.EventsOf("image:").size(), 1u);
  EXPECT_EQ(window_.EventsOf("picture-failed:"),
            (std::vector<std::string>{"picture-failed:" + product_.gallery_images[1] + "|" +
                                      run_directory_.path() +
                                      "/阿里巴巴/图片/主图/2.jpg|HTTP 404|not written"}));
}

// Description pictures are listed from 5 down to 1 and saved as 1.jpg to 5.jpg in list order, so
// 1.jpg holds picture 5.
TEST_F(ImageStepsTest, DescriptionPicturesComeFromTheDescriptionDocumentInItsOrder) {
  for (int i = 5; i >= 1; --i) {
    product_.description_images.push_back(Image(product_.id, "description", i));
  }
  window_.ticked[static_cast<int>(CheckBox::kMainImages)] = false;
  window_.ticked[static_cast<int>(CheckBox::kSkuImages)] = false;

  RunProduct();

  std::vector<std::string> expected = {"阿里巴巴/", "阿里巴巴/图片/", "阿里巴巴/图片/详情图/"};
  for (int i = 1; i <= 5; ++i) {
    expected.push_back(ImageLine("阿里巴巴/图片/详情图/" + std::to_string(i) + ".jpg",
                                 product_.description_images[i - 1]));
  }
  EXPECT_EQ(Tree(), TreeOf(expected));
  EXPECT_EQ(Read("阿里巴巴/图片/详情图/1.jpg"),
            FixtureMarketplace::ImageBytes(Image(product_.id, "description", 5)));
  // The document is fetched without the user's cookies.
  for (const RecordedRequest& request : marketplace_.Requests()) {
    if (request.host == "itemcdn.1688.com") {
      EXPECT_FALSE(request.headers.contains("Cookie"));
    }
  }
  // The description document is fetched exactly once.
  EXPECT_EQ(marketplace_.PathsRequested("itemcdn.1688.com").size(), 1u);
}

// Option names become file names with / replaced by _, so 黑/白 becomes 黑_白.jpg. A repeated name
// with a different picture gets a (2) suffix. A repeated name with the same picture is skipped,
// and an option with no picture adds nothing.
TEST_F(ImageStepsTest, SkuPicturesAreNamedAfterTheirOptions) {
  product_.skus = {{"红色", Image(product_.id, "sku", 1)},  {"蓝色", Image(product_.id, "sku", 2)},
                   {"黑/白", Image(product_.id, "sku", 3)}, {"红色", Image(product_.id, "sku", 4)},
                   {"红色", Image(product_.id, "sku", 1)},  {"白色", ""}};
  window_.ticked[static_cast<int>(CheckBox::kMainImages)] = false;
  window_.ticked[static_cast<int>(CheckBox::kDescriptionImages)] = false;

  RunProduct();

  // The later 红色 with another picture gets a file of its own, the one with the same
  // picture again none; the option without a picture adds nothing.
  EXPECT_EQ(Tree(), TreeOf({
                        "阿里巴巴/",
                        "阿里巴巴/图片/",
                        "阿里巴巴/图片/SKU图/",
                        ImageLine("阿里巴巴/图片/SKU图/红色.jpg", product_.skus[0].second),
                        ImageLine("阿里巴巴/图片/SKU图/红色(2).jpg", product_.skus[3].second),
                        ImageLine("阿里巴巴/图片/SKU图/蓝色.jpg", product_.skus[1].second),
                        ImageLine("阿里巴巴/图片/SKU图/黑_白.jpg", product_.skus[2].second),
                    }));
  EXPECT_EQ(Read("阿里巴巴/图片/SKU图/红色(2).jpg"),
            FixtureMarketplace::ImageBytes(product_.skus[3].second));
}

// 红色 and ".." are the two names collected. ".." with .jpg appended gives the plain file name
// "...jpg". Pictures 3 and 4 have no names left and are named by their one-based index.
TEST_F(ImageStepsTest, PicturesBeyondTheOptionNamesAreNamedAfterTheirIndex) {
  // Empty names are not collected, so four pictures meet two names.
  product_.skus = {{"红色", Image(product_.id, "sku", 1)},
                   {"..", Image(product_.id, "sku", 2)},
                   {"", Image(product_.id, "sku", 3)},
                   {"  ", Image(product_.id, "sku", 4)}};
  window_.ticked[static_cast<int>(CheckBox::kMainImages)] = false;
  window_.ticked[static_cast<int>(CheckBox::kDescriptionImages)] = false;

  RunProduct();

  EXPECT_EQ(Tree(), TreeOf({
                        "阿里巴巴/",
                        "阿里巴巴/图片/",
                        "阿里巴巴/图片/SKU图/",
                        ImageLine("阿里巴巴/图片/SKU图/红色.jpg", product_.skus[0].second),
                        ImageLine("阿里巴巴/图片/SKU图/...jpg", product_.skus[1].second),
                        ImageLine("阿里巴巴/图片/SKU图/3.jpg", product_.skus[2].second),
                        ImageLine("阿里巴巴/图片/SKU图/4.jpg", product_.skus[3].second),
                    }));
}

}  // namespace
}  // namespace tessaly::testing
