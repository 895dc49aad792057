#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/gbk.h"
#include "collect/collection_run.h"
#include "collect/run_state.h"
#include "marketplace_run_fixture.h"

namespace tessaly::testing {
namespace {

// Every event of a run as a line, in order; pictures apart, as they settle while
// the next page is under way.
class EventLog : public RunObserver {
 public:
  void RunStarted() override { lines.push_back("started"); }
  void LinksRead(int count) override { lines.push_back("links:" + std::to_string(count)); }
  void ProductStarted(int index, int count) override {
    lines.push_back("product:" + std::to_string(index) + "/" + std::to_string(count));
  }
  void PageRead(PageLayout layout) override {
    lines.push_back(std::string("page:") + PageLayoutName(layout));
  }
  void ProductFiled(const ProductState& product, bool pageWhole) override {
    lines.push_back("filed:" + GbkToUtf8(product.ProductId) + (pageWhole ? "" : " (part)"));
  }
  // With "/" between the levels on either system.
  void PictureSaved(const Text& path) override {
    std::string shown = GbkToUtf8(path);
    std::replace(shown.begin(), shown.end(), '\\', '/');
    pictures.insert(shown);
  }
  void ProductFinished(const ProductProgress& progress) override {
    finished.push_back(GbkToUtf8(progress.id) + (progress.metWall ? " (wall)" : "") +
                       (progress.failures > 0 ? " (incomplete)" : ""));
  }
  void WallMet(Wall form, const Text& address) override {
    lines.push_back(std::string(form == Wall::kCheck ? "wall:" : "refused:") + GbkToUtf8(address));
  }
  void RunEnding(std::time_t) override { lines.push_back("ending"); }
  void RunFinished(const RunSummary& summary) override {
    lines.push_back("end:" + std::to_string(static_cast<int>(summary.end)) + "/" +
                    std::to_string(summary.productCount) +
                    (summary.failures.empty() ? "" : " with failures"));
  }

  std::vector<std::string> lines;
  std::set<std::string> pictures;
  std::vector<std::string> finished;
};

class RunEventsTest : public MarketplaceRunTest {
 protected:
  RunEnd RunWithoutWindow() {
    request_.links = Utf8ToGbk(window_.links);
    request_.category = Utf8ToGbk("阿里巴巴");
    request_.context = &context_;
    return CollectionRun(request_, events_);
  }

  RunRequest request_;
  EventLog events_;
};

// A front end without a window: the request says what to do, the events say what
// happened, and the files come out as the app's would.
TEST_F(RunEventsTest, ARunIsARequestInAndEventsOut) {
  FixtureProduct first;
  first.id = "111111111111";
  first.title = "连衣裙";
  first.gallery_images = {FixtureMarketplace::GalleryImage(first.id, 1)};
  FixtureProduct second;
  second.id = "2222222222222";
  second.title = "长裙";
  second.layout = PageLayout::kCurrent;
  second.gallery_images = {FixtureMarketplace::GalleryImage(second.id, 1)};
  marketplace_.AddProduct(first);
  marketplace_.AddProduct(second);
  PasteLinks({first.id, second.id});
  request_.ticked[static_cast<int>(CheckBox::kProductInfo)] = false;

  EXPECT_EQ(RunWithoutWindow(), RunEnd::kFinished);

  EXPECT_EQ(events_.lines,
            (std::vector<std::string>{"started", "links:2", "product:1/2", "page:classic",
                                      "filed:111111111111", "product:2/2", "page:current",
                                      "filed:2222222222222", "ending", "end:0/2"}));
  EXPECT_EQ(events_.finished, (std::vector<std::string>{"111111111111", "2222222222222"}));
  const std::string category = run_directory_.path() + "/阿里巴巴/";
  EXPECT_EQ(events_.pictures,
            (std::set<std::string>{category + "连衣裙/主图/1.jpg", category + "长裙/主图/1.jpg"}));
  // The boxes the request named: no information file, and the record says so.
  EXPECT_EQ(Tree().find(".txt"), std::string::npos) << Tree();
  EXPECT_EQ(RecordedProducts(),
            (std::vector<std::string>{"111111111111\t1110", "2222222222222\t1110"}));
}

// The wall is told with its form once the cookie page leads to it; the run's files
// are written after the front end has had its say, and the product is listed.
TEST_F(RunEventsTest, TheWallIsAnEventBeforeTheRunsFilesAreWritten) {
  FixtureProduct walled;
  walled.id = "333333333333";
  walled.title = "外套";
  walled.wall = true;
  marketplace_.AddProduct(walled);
  PasteLinks({walled.id});
  const std::string address = FixtureMarketplace::ProductLink(walled.id);

  EXPECT_EQ(RunWithoutWindow(), RunEnd::kAntiScraping);

  EXPECT_EQ(events_.lines,
            (std::vector<std::string>{"started", "links:1", "product:1/1", "page:classic",
                                      "wall:" + address, "ending", "end:3/1"}));
  EXPECT_EQ(events_.finished, (std::vector<std::string>{"333333333333 (wall)"}));
  EXPECT_EQ(GbkToUtf8(context_.cookiePage.Get()), address);
}

}  // namespace
}  // namespace tessaly::testing
