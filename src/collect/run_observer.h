#pragma once

#include <ctime>
#include <string>
#include <system_error>
#include <vector>

#include "base/text.h"
#include "collect/product_page.h"
#include "collect/run_events.h"
#include "collect/wall_check.h"

namespace tessaly {

struct ProductProgress;
struct ProductState;

// What a collection run tells, in the order it happens. A front end shows the events
// its own way (the desktop windows' status texts and boxes, the collector's lines),
// and each file a run writes beyond the pictures is kept by a listener of its own.
// Every event comes on the run's thread; each does nothing unless overridden.
class RunObserver {
 public:
  virtual ~RunObserver() = default;

  // Lets the front end's pending events through: a long step (a page being read)
  // calls it either side.
  virtual void ProcessEvents() {}

  // The run has begun, before anything is read or asked for.
  virtual void RunStarted() {}
  // Something the seller should know before the run goes on (a settings file with
  // a fault, a cookie file too large): a few words of what to do (GBK).
  virtual void Notice(const Text& /*words*/) {}
  // The version gate let no run start; `release` is the release page for kNewVersion.
  virtual void GateStopped(GateStop /*why*/, const Text& /*release*/) {}
  // A line of the link box that names the marketplace but no product, each once,
  // before anything is collected.
  virtual void LinkWithoutId(const Text& /*line*/) {}
  // The link box was read: how many products it names.
  virtual void LinksRead(int /*productCount*/) {}
  // The run comes to the `index`th (1-based) of `count` products.
  virtual void ProductStarted(int /*index*/, int /*count*/) {}
  // A share link led to no product; the run goes on with the others.
  virtual void ShareLinkUnresolved(const Text& /*address*/) {}
  // A resuming run skips a product an earlier run collected completely.
  virtual void ProductSkipped(const Text& /*address*/) {}
  // The product's page was read in `layout`, titled or not.
  virtual void PageRead(PageLayout /*layout*/) {}
  // The product's folder is in place and its page read: `pageWhole` when the page
  // arrived whole. `product` is the run's product (run_state.h).
  virtual void ProductFiled(const ProductState& /*product*/, bool /*pageWhole*/) {}
  virtual void PictureSaved(const Text& /*path*/) {}
  // A picture that failed, was cut off or answered with an error.
  virtual void PictureFailed(const PictureFailure& /*failure*/) {}
  // A page the run asked for (a product page, a description document) did not
  // arrive whole.
  virtual void PageFailed(const PageFailure& /*failure*/) {}
  // A product page arrived whole but named no product title: a removed product, a
  // check page not recognised as the wall, a changed layout. `keptPage` is where
  // its bytes were kept, empty when they could not be.
  virtual void PageUntitled(const Text& /*address*/, const Text& /*keptPage*/) {}
  // A product page arrived whole but a part of it could not be read; its bytes were
  // kept at `keptPage`, empty when they could not be.
  virtual void PagePartUnread(UnreadPart /*what*/, const Text& /*address*/,
                              const Text& /*keptPage*/) {}
  // A request failed in a way worth another try, which comes next: `what` is a few
  // words on what happened, `nextTry` the number of the coming try (2 for the first
  // retry) of `tries` at most.
  virtual void RequestRetried(const Text& /*address*/, const std::string& /*what*/, int /*nextTry*/,
                              int /*tries*/) {}
  // A request that was tried again brought its answer in the end.
  virtual void RequestRecovered(const Text& /*address*/) {}
  // A folder or a file of the run could not be made or written; `why` is the
  // system's error, empty when not known. A folder is told once.
  virtual void NotWritten(const Text& /*path*/, bool /*folder*/, const std::error_code& /*why*/) {}
  // The run is through with a product: every step done and every picture settled,
  // or its page was the wall.
  virtual void ProductFinished(const ProductProgress& /*progress*/) {}
  // The product's page was the marketplace's wall; the run ends with it. The
  // cookie page address already leads to `address`. A front end may wait here for
  // the seller (the settings window) before the run ends.
  virtual void WallMet(Wall /*form*/, const Text& /*address*/) {}
  // The first product pages found no network at all; the run ends.
  virtual void NoNetwork() {}
  // The run is over: what it writes at its end is to be written now, before the
  // front end hears how it ended. `started` is when it began.
  virtual void RunEnding(std::time_t /*started*/) {}
  virtual void RunFinished(const RunSummary& /*summary*/) {}
};

// Passes each event to every observer it holds, in the order they were added.
class RunObservers : public RunObserver {
 public:
  void Add(RunObserver& observer) { observers_.push_back(&observer); }

  void ProcessEvents() override { Each(&RunObserver::ProcessEvents); }
  void RunStarted() override { Each(&RunObserver::RunStarted); }
  void Notice(const Text& words) override { Each(&RunObserver::Notice, words); }
  void GateStopped(GateStop why, const Text& release) override {
    Each(&RunObserver::GateStopped, why, release);
  }
  void LinkWithoutId(const Text& line) override { Each(&RunObserver::LinkWithoutId, line); }
  void LinksRead(int count) override { Each(&RunObserver::LinksRead, count); }
  void ProductStarted(int index, int count) override {
    Each(&RunObserver::ProductStarted, index, count);
  }
  void ShareLinkUnresolved(const Text& address) override {
    Each(&RunObserver::ShareLinkUnresolved, address);
  }
  void ProductSkipped(const Text& address) override { Each(&RunObserver::ProductSkipped, address); }
  void PageRead(PageLayout layout) override { Each(&RunObserver::PageRead, layout); }
  void ProductFiled(const ProductState& product, bool pageWhole) override {
    Each(&RunObserver::ProductFiled, product, pageWhole);
  }
  void PictureSaved(const Text& path) override { Each(&RunObserver::PictureSaved, path); }
  void PictureFailed(const PictureFailure& failure) override {
    Each(&RunObserver::PictureFailed, failure);
  }
  void PageFailed(const PageFailure& failure) override { Each(&RunObserver::PageFailed, failure); }
  void PageUntitled(const Text& address, const Text& keptPage) override {
    Each(&RunObserver::PageUntitled, address, keptPage);
  }
  void PagePartUnread(UnreadPart what, const Text& address, const Text& keptPage) override {
    Each(&RunObserver::PagePartUnread, what, address, keptPage);
  }
  void RequestRetried(const Text& address, const std::string& what, int nextTry,
                      int tries) override {
    Each(&RunObserver::RequestRetried, address, what, nextTry, tries);
  }
  void RequestRecovered(const Text& address) override {
    Each(&RunObserver::RequestRecovered, address);
  }
  void NotWritten(const Text& path, bool folder, const std::error_code& why) override {
    Each(&RunObserver::NotWritten, path, folder, why);
  }
  void ProductFinished(const ProductProgress& progress) override {
    Each(&RunObserver::ProductFinished, progress);
  }
  void WallMet(Wall form, const Text& address) override {
    Each(&RunObserver::WallMet, form, address);
  }
  void NoNetwork() override { Each(&RunObserver::NoNetwork); }
  void RunEnding(std::time_t started) override { Each(&RunObserver::RunEnding, started); }
  void RunFinished(const RunSummary& summary) override { Each(&RunObserver::RunFinished, summary); }

 private:
  template <typename Event, typename... Values>
  void Each(Event event, const Values&... values) {
    for (RunObserver* observer : observers_) (observer->*event)(values...);
  }

  std::vector<RunObserver*> observers_;
};

}  // namespace tessaly
