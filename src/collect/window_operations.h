#pragma once

#include <string>
#include <system_error>

#include "base/desktop.h"
#include "base/gbk.h"
#include "base/text.h"

namespace tessaly {

// The four check boxes of the main window, by their captions.
enum class CheckBox {
  kMainImages = 1,         // 选择框1 "主图"
  kSkuImages = 2,          // 选择框2 "SKU图"
  kDescriptionImages = 3,  // 选择框3 "描述图"
  kProductInfo = 4,        // 选择框4 "宝贝信息（标题、货号、链接、ID、价格）"
};

// A picture that did not arrive whole, and what was done about its file.
struct PictureFailure {
  enum class What {
    kNoAnswer,          // nothing arrived: no connection, no response, or an empty body
    kHttpError,         // an HTTP error status (httpStatus); its page is never stored
    kCutOff,            // the body broke off part-way
    kTooManyRedirects,  // redirected again and again (a loop): no answer to keep
    kNotAPicture,       // a web page came instead (contentType): a login or a block page
  };
  enum class Outcome {
    kKeptEarlier,  // the file already there stays as it was
    kPlaceholder,  // a file of length 0 marks the missing picture
    kPartSaved,    // the part that arrived was written
    kNotWritten,   // the file could not be written at all
  };
  Text address;
  Text path;
  What what = What::kNoAnswer;
  int httpStatus = 0;  // the final response's status; 0 when none arrived
  Outcome outcome = Outcome::kPlaceholder;
  std::error_code writeError{};  // with kNotWritten: why the system refused the file
  std::string contentType;       // with kNotAPicture: the answer's Content-Type, if any
};

// Why a product page that arrived whole, with a title, was kept to be looked at.
enum class UnreadPart {
  kTooLarge,       // its script data held more than it may cost to read: 页面数据过大
  kNoMainPicture,  // main pictures were asked for and it names none: 未找到主图
};

// A page the run asked for that did not arrive whole.
struct PageFailure {
  enum class Page { kProductPage, kDescriptionDocument };
  Page page = Page::kProductPage;
  Text address;
  Text productId;  // the product the page belongs to
  // The request's status: a numbered failure, or the HTTP status code with its reason.
  Text status;
  bool cutOff = false;      // an answer came, but its body broke off part-way
  long long received = -1;  // bytes of the body that arrived; -1 when not known
  long long expected = -1;  // bytes the answer announced; -1 when it announced none
  bool stopped = false;     // the run was stopped while it came: no fault of the network
};

// What a collection run does to the window system. The Qt application marshals
// each call from the worker thread to the user-interface thread and waits, so a
// read sees the control's current value and a write shows at once; the headless
// collector and the tests implement it without a display.
class WindowOperations : public Desktop {
 public:
  virtual Text LinkText() = 0;      // 编辑框1 of the main window
  virtual Text CategoryText() = 0;  // 编辑框2 of the main window
  virtual bool IsTicked(CheckBox box) = 0;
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
