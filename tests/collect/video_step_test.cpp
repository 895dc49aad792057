/*
 * Tests the step that saves a product's main video as 1.mp4 in a folder of its own. It is tested
 * on its own under a lowered transfer cap, when the signed CDN address refuses, with the setting
 * off and on, and in a resumed run that must fetch a video skipped earlier. Each test uses one
 * product on the current page layout with a video. Description pictures, SKU pictures and product
 * info are unticked, so the tree holds only main pictures and the video. VideoRequests collects
 * the requests made of the two video hosts, so the redirect from the video address to its CDN
 * address can be checked in order and checked for cookies.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "base/file_primitives.h"
#include "collect/run_state.h"
#include "collect/steps.h"
#include "http/transfer_limits.h"
#include "marketplace_run_fixture.h"
#include "support/product_factory.h"
#include "text/text_primitives.h"

namespace tessaly::testing {
namespace {

constexpr char kVideoHost[] = "cloud.video.taobao.com";
constexpr char kVideoCdnHost[] = "tbm-auth.alicdn.com";

std::string HostOf(const std::string& address) {
  const std::size_t start = address.find("://") + 3;
  return address.substr(start, address.find('/', start) - start);
}

class VideoTest : public MarketplaceRunTest {
 protected:
  VideoTest() {
    product_ =
        MakeProduct("620000000001", {.title = "带视频的杯子", .price = "9.90", .gallery = 1});
    product_.layout = PageLayout::kCurrent;
    product_.video = FixtureMarketplace::MainVideo(product_.id);
    // The ticked array is indexed by CheckBox values. Unticking these three leaves only the main
    // pictures and the video to be collected.
    window_.ticked[static_cast<int>(CheckBox::kDescriptionImages)] = false;
    window_.ticked[static_cast<int>(CheckBox::kSkuImages)] = false;
    window_.ticked[static_cast<int>(CheckBox::kProductInfo)] = false;
  }

  // The requests made of the video's host and of its CDN, in order.
  std::vector<RecordedRequest> VideoRequests() const {
    std::vector<RecordedRequest> video;
    for (const RecordedRequest& request : marketplace_.Requests()) {
      if (request.host == kVideoHost || request.host == kVideoCdnHost) video.push_back(request);
    }
    return video;
  }

  FixtureProduct product_;
};

// The step on its own, as a run has it once the product step has read the page: no
// page is fetched, so the picture cap can be lowered below a picture.
TEST_F(VideoTest, AVideoBeyondThePictureCapArrivesWholeThroughItsRedirect) {
  marketplace_.AddProduct(product_);
  std::filesystem::create_directories(NativePath(run_directory_.Join("阿里巴巴/带视频的杯子")));
  RunRequest request{.context = &context_, .controls = &window_};
  RunState state(request, window_.Observer());
  // The state is filled as the product step would leave it, so MainImageStep and VideoStep can run
  // without a page fetch. The category folder ends with a separator, the product index is 1, and
  // the page holds the gallery and the video address.
  state.CategoryFolder = ConcatText(Utf8ToGbk("阿里巴巴"), kPathSeparator);
  state.Product.ProductFolderName = Utf8ToGbk(product_.title);
  state.Product.ProductIndex = 1;
  state.Settings.video = true;
  state.Product.Page.gallery = {product_.gallery_images[0]};
  state.Product.Page.videoAddress = product_.video;
  const std::string picture = FixtureMarketplace::ImageBytes(product_.gallery_images[0]);
  const std::string video = FixtureMarketplace::VideoBytes(product_.video);
  ASSERT_GT(video.size(), picture.size());
  // One byte below the picture's size, so the picture download is cut off. The video, larger
  // still, is expected to arrive whole regardless.
  context_.transfers.bodyCap = picture.size() - 1;

  // Main pictures run first, as in a run. The cut-off picture is reported as failed with a
  // placeholder, which the expected events below check.
  MainImageStep(state);
  VideoStep(state);

  EXPECT_EQ(Read("阿里巴巴/带视频的杯子/主图视频/1.mp4"), video);
  const std::string folder = run_directory_.path() + "/阿里巴巴/带视频的杯子/";
  EXPECT_EQ(window_.EventsOf("picture-failed:"),
            (std::vector<std::string>{"picture-failed:" + product_.gallery_images[0] + "|" +
                                      folder + "主图/1.jpg|cut off|placeholder"}));
  EXPECT_EQ(window_.EventsOf("image:"),
            (std::vector<std::string>{"image:" + folder + "主图视频/1.mp4"}));
  const std::vector<RecordedRequest> requests = VideoRequests();
  ASSERT_EQ(requests.size(), 2u);
  // The second video request is the one the redirect leads to, compared as host plus path.
  EXPECT_EQ(requests[1].host + requests[1].path,
            FixtureMarketplace::VideoCdnAddress(product_.video).substr(8));  // "https://"
}

TEST_F(VideoTest, AVideoThatFailsIsToldAndSettledLikeAPicture) {
  marketplace_.AddProduct(product_);
  // The signed address has run out by the time it is asked for.
  const std::string cdn = FixtureMarketplace::VideoCdnAddress(product_.video);
  // The path runs from the first slash after the scheme up to the '?', so the handler is
  // registered for the path without its query.
  const std::string cdn_path = cdn.substr(cdn.find('/', 8), cdn.find('?') - cdn.find('/', 8));
  marketplace_.Server().Handle(kVideoCdnHost, cdn_path,
                               [](const auto&, auto& response) { response.status = 403; });
  PasteLinks({product_.id});
  // Turns the video on through the settings file in the run folder.
  WriteNativeFile(run_directory_.Join("tessaly.ini"), "[collect]\nvideo = true\n");

  ASSERT_EQ(RunInWindow(context_, window_), RunEnd::kFinished);

  // The failed video leaves an empty file where it would have been. It is reported with a
  // placeholder, as a failed picture is.
  EXPECT_EQ(Read("阿里巴巴/带视频的杯子/主图视频/1.mp4"), "");
  EXPECT_EQ(
      window_.EventsOf("picture-failed:"),
      (std::vector<std::string>{"picture-failed:" + product_.video + "|" + run_directory_.path() +
                                "/阿里巴巴/带视频的杯子/主图视频/1.mp4|HTTP 403|placeholder"}));
  EXPECT_TRUE(RecordedProducts().empty());  // the product is not complete
}

TEST_F(VideoTest, TheMainVideoIsSavedOnlyWhenAskedForAndWithoutTheUsersCookies) {
  FixtureProduct plain = product_;
  plain.id = "620000000002";
  plain.title = "没有视频的杯子";
  // The second product has no video and one gallery picture, so the same run also covers a product
  // the step must leave alone.
  plain.video.clear();
  plain.gallery_images = {FixtureMarketplace::GalleryImage(plain.id, 1)};
  marketplace_.AddProduct(product_);
  marketplace_.AddProduct(plain);
  PasteLinks({product_.id, plain.id});
  // An export with cookies for the video's hosts too: none of them may go there.
  const std::string cookies =
      "# Netscape HTTP Cookie File\n"
      ".1688.com\tTRUE\t/\tFALSE\t0\tsession\tabc\n"
      ".taobao.com\tTRUE\t/\tFALSE\t0\tvideo_sid\tv1\n"
      ".alicdn.com\tTRUE\t/\tFALSE\t0\tcdn_sid\tc1\n";
  // The export also holds cookies for the domains of both video hosts, so any video request that
  // carried them would show.
  WriteNativeFile(run_directory_.Join("阿里cookies.txt"), cookies);
  // An empty settings file leaves the video off.
  WriteNativeFile(run_directory_.Join("tessaly.ini"), "");
  const std::vector<std::string> pictures = {
      "tessaly.ini (0)",
      FileLine("阿里cookies.txt", cookies),
      "阿里巴巴/",
      "阿里巴巴/带视频的杯子/",
      "阿里巴巴/带视频的杯子/主图/",
      ImageLine("阿里巴巴/带视频的杯子/主图/1.jpg", product_.gallery_images[0]),
      "阿里巴巴/没有视频的杯子/",
      "阿里巴巴/没有视频的杯子/主图/",
      ImageLine("阿里巴巴/没有视频的杯子/主图/1.jpg", plain.gallery_images[0]),
  };

  // Off by default: the tree is what it always was.
  ASSERT_EQ(RunInWindow(context_, window_), RunEnd::kFinished);
  // The expected tree with the video off. The second run adds the video folder and file to it.
  EXPECT_EQ(Tree(), TreeOf(pictures));
  EXPECT_TRUE(VideoRequests().empty());

  // Only the second run's requests are kept from here on.
  marketplace_.Server().ClearRequests();
  WriteNativeFile(run_directory_.Join("tessaly.ini"), "[collect]\nvideo = true\n");
  ASSERT_EQ(RunInWindow(context_, window_), RunEnd::kFinished);

  std::vector<std::string> with_video = pictures;
  // The settings file's entry changes from an empty file to one with content.
  with_video[0] = FileLine("tessaly.ini", "[collect]\nvideo = true\n");
  with_video.push_back("阿里巴巴/带视频的杯子/主图视频/");
  with_video.push_back(FileLine("阿里巴巴/带视频的杯子/主图视频/1.mp4",
                                FixtureMarketplace::VideoBytes(product_.video)));
  EXPECT_EQ(Tree(), TreeOf(with_video));
  // A product collected with its video is recorded apart from one collected without.
  EXPECT_EQ(RecordedProducts(),
            (std::vector<std::string>{product_.id + "\t1000", plain.id + "\t1000",
                                      product_.id + "\t10001", plain.id + "\t10001"}));
  // Both entries come from the second run's two product pages. Each carries only the cookie whose
  // domain matches the product host.
  EXPECT_EQ(marketplace_.ProductPageCookies(),
            (std::vector<std::optional<std::string>>{"session=abc", "session=abc"}));
  const std::vector<RecordedRequest> requests = VideoRequests();
  ASSERT_EQ(requests.size(), 2u);  // the video's address, then where it leads
  EXPECT_EQ(requests[0].host, HostOf(product_.video));
  EXPECT_EQ(requests[1].host, HostOf(FixtureMarketplace::VideoCdnAddress(product_.video)));
  for (const RecordedRequest& request : requests) {
    // Neither the video address nor the CDN address it leads to gets a Cookie header, although the
    // file has cookies for both domains.
    EXPECT_FALSE(request.headers.contains("Cookie")) << request.host << request.path;
  }
}

// A run that resumes skips only what was collected with the video it wants.
TEST_F(VideoTest, AResumingRunFetchesTheVideoOfAProductCollectedWithoutIt) {
  marketplace_.AddProduct(product_);
  PasteLinks({product_.id});
  ASSERT_EQ(RunInWindow(context_, window_), RunEnd::kFinished);
  // The first run, with the video off, records the product without a video.
  EXPECT_TRUE(VideoRequests().empty());

  WriteNativeFile(run_directory_.Join("tessaly.ini"), "[collect]\nvideo = true\nresume = true\n");
  // With video and resume on, the product recorded without video is not skipped, and its video is
  // fetched.
  ASSERT_EQ(RunInWindow(context_, window_), RunEnd::kFinished);
  EXPECT_EQ(Read("阿里巴巴/带视频的杯子/主图视频/1.mp4"),
            FixtureMarketplace::VideoBytes(product_.video));

  marketplace_.Server().ClearRequests();
  // A third run with the same settings finds the product recorded with its video, and asks for
  // neither its page nor its video.
  ASSERT_EQ(RunInWindow(context_, window_), RunEnd::kFinished);
  EXPECT_TRUE(marketplace_.PathsRequested(hosts::kProductHost).empty());
  EXPECT_TRUE(VideoRequests().empty());
}

}  // namespace
}  // namespace tessaly::testing
