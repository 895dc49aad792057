#pragma once

#include <string>
#include <system_error>

#include "base/desktop.h"
#include "base/gbk.h"
#include "base/text.h"
#include "collect/run_events.h"
#include "collect/run_request.h"

namespace tessaly {

// The main window as a collection run sees it: its controls, read when the run is
// asked for (and the boxes again for each product), and what the run's events do
// to it (WindowObserver). The Qt application marshals each call from the worker
// thread to the user-interface thread and waits, so a read sees the control's
// current value and a write shows at once; the Win32 application and the tests
// implement it likewise.
class WindowOperations : public Desktop, public RunControls {
 public:
  virtual void SetStatus(const Text& caption) = 0;  // 标签1, the StatusLabel
  virtual void SetStartEnabled(bool enabled) = 0;   // 按钮1 "开始采集"
  // Opens the cookie settings window modally, without owner; returns when the user
  // has closed it.
  virtual void OpenSettingsWindow() = 0;
  // Told when the run stops because the marketplace refuses the whole network, after
  // `words` (what to do) went into the status: fresh cookies would not help, so no
  // settings window opens. The desktop apps show the words in a box without owner.
  virtual void NetworkRefused(const Text& words) { ShowMessage(words, 0, "提示"_gbk); }
  // Told after every picture the run has written whole (progress displays).
  virtual void ImageSaved(const Text& /*path*/) {}
  // Told for every picture that failed, was cut off or answered with an error.
  virtual void PictureFailed(const PictureFailure& /*failure*/) {}
  // Told when a page the run asked for (a product page, a description document)
  // did not arrive whole.
  virtual void PageFailed(const PageFailure& /*failure*/) {}
  // Told when a product page arrived whole but named no product title: a removed
  // product, a check page that is not recognised as the wall, a changed layout.
  // `keptPage` is where the page's bytes were kept, empty when they could not be.
  virtual void PageUntitled(const Text& /*address*/, const Text& /*keptPage*/) {}
  // Told when a product page arrived whole but a part of it could not be read
  // (UnreadPart); its bytes were kept at `keptPage`, empty when they could not be.
  virtual void PagePartUnread(UnreadPart /*what*/, const Text& /*address*/,
                              const Text& /*keptPage*/) {}
  // Told when a request (a page, a description document, a picture) failed in a way
  // worth another try, which comes next: `what` is a few words on what happened,
  // `nextTry` the number of the coming try (2 for the first retry) of `tries` at most.
  virtual void RequestRetried(const Text& /*address*/, const std::string& /*what*/, int /*nextTry*/,
                              int /*tries*/) {}
  // Told when a request that was tried again brought its answer in the end.
  virtual void RequestRecovered(const Text& /*address*/) {}
  // Told at the run's start for a line of the link box that names the marketplace
  // but no product, each such line once.
  virtual void LinkWithoutId(const Text& /*line*/) {}
  // Told when a share link led to no product; the run goes on with the others.
  virtual void ShareLinkUnresolved(const Text& /*address*/) {}
  // Told when a run that resumes skips a product an earlier run collected completely.
  virtual void ProductSkipped(const Text& /*address*/) {}
  // Told when a folder or a file of the run could not be made or written; `why` is
  // the system's error, empty when not known.
  virtual void NotWritten(const Text& /*path*/, bool /*folder*/, const std::error_code& /*why*/) {}
  // After the completion status of a run in which something failed, with what
  // failed in a few words; the desktop apps show it in one box without owner.
  virtual void RunHadFailures(const Text& summary) { ShowMessage(summary, 0, "提示"_gbk); }
};

}  // namespace tessaly
