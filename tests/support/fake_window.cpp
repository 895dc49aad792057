/*
 * Implements the window with no display: each control read and each window operation the run
 * performs adds one UTF-8 line to a mutex-guarded event list, and the query methods filter copies
 * of that list by prefix. Text coming from the run is GBK and goes through GbkToUtf8 before it is
 * recorded. Control values set by tests are UTF-8 and become GBK when the run reads them.
 * RunInWindow drives a whole collection run on the calling thread, with this object as the window
 * and, through Observer, as the event sink.
 */
#include "support/fake_window.h"

#include <algorithm>

#include "base/gbk.h"
#include "collect/collection_run.h"

namespace tessaly::testing {
namespace {

// Paths as the tests write them, with "/" between folders on either system (a
// backslash in UTF-8 is always a separator, never part of a character).
std::string ShownPath(const Text& path) {
  std::string shown = GbkToUtf8(path);
#ifdef _WIN32
  // This runs only on Windows and only after the UTF-8 conversion, because in GBK the second byte
  // of a two-byte character can equal the backslash byte.
  std::replace(shown.begin(), shown.end(), '\\', '/');
#endif
  return shown;
}

}  // namespace

Text FakeWindow::LinkText() {
  Record("links");
  return Utf8ToGbk(links);
}

Text FakeWindow::CategoryText() {
  Record("category");
  return Utf8ToGbk(category);
}

bool FakeWindow::IsTicked(CheckBox box) {
  Record("read:" + std::to_string(static_cast<int>(box)));
  // The hook runs before the value is read, so a test can tick or clear a box and have this very
  // read see the change.
  if (on_read_box) on_read_box(box);
  return ticked[static_cast<int>(box)];
}

void FakeWindow::SetStatus(const Text& caption) { Record("status:" + GbkToUtf8(caption)); }

void FakeWindow::SetStartEnabled(bool enabled) {
  {
    std::lock_guard guard(lock_);
    // The flag and the event list share one mutex but are updated under separate locks, so the
    // flag changes before its event is recorded.
    start_enabled_ = enabled;
  }
  Record(enabled ? "enabled:1" : "enabled:0");
}

void FakeWindow::OpenSettingsWindow() {
  Record("settings");
  if (on_settings_window) on_settings_window();
}

int FakeWindow::ShowMessage(const Text& message, int /*style*/, const Text& caption) {
  Record("message:" + GbkToUtf8(caption) + "|" + GbkToUtf8(message));
  // The answer is always 1 whatever the style, so every question the run asks gets the same
  // answer.
  return 1;
}

void FakeWindow::OpenUrl(const Text& address) { Record("url:" + GbkToUtf8(address)); }

void FakeWindow::ShellOpen(const Text& path) { Record("open:" + ShownPath(path)); }

void FakeWindow::PictureSaved(const Text& path) { Record("image:" + ShownPath(path)); }

void FakeWindow::PictureFailed(const PictureFailure& failure) {
  using What = PictureFailure::What;
  using Outcome = PictureFailure::Outcome;
  // Each failure kind maps to the words listed in the header. Only kNotAPicture adds its content
  // type, and any other kind falls through to the HTTP status.
  const std::string what = failure.what == What::kNoAnswer           ? "no answer"
                           : failure.what == What::kCutOff           ? "cut off"
                           : failure.what == What::kTooManyRedirects ? "too many redirects"
                           : failure.what == What::kNotAPicture
                               ? "not a picture " + failure.contentType
                               : "HTTP " + std::to_string(failure.httpStatus);
  const char* outcome = failure.outcome == Outcome::kKeptEarlier   ? "kept"
                        : failure.outcome == Outcome::kPlaceholder ? "placeholder"
                        : failure.outcome == Outcome::kPartSaved   ? "part"
                                                                   : "not written";
  Record("picture-failed:" + GbkToUtf8(failure.address) + "|" + ShownPath(failure.path) + "|" +
         what + "|" + outcome);
}

void FakeWindow::PageFailed(const PageFailure& failure) {
  Record("page-failed:" + GbkToUtf8(failure.address) + "|" + GbkToUtf8(failure.status) +
         (failure.cutOff ? "|cut off" : "") + (failure.stopped ? "|stopped" : ""));
}

void FakeWindow::PageUntitled(const Text& address, const Text& keptPage) {
  Record("page-untitled:" + GbkToUtf8(address) + "|" + ShownPath(keptPage));
}

RunEnd RunInWindow(RunContext& context, FakeWindow& window,
                   const std::optional<RunSettings>& settings) {
  return CollectionRun(WindowRequest(context, window, settings), window.Observer());
}

std::vector<std::string> FakeWindow::Events() const {
  std::lock_guard guard(lock_);
  return events_;
}

std::vector<std::string> FakeWindow::Statuses() const {
  std::vector<std::string> statuses;
  for (const std::string& event : Events()) {
    // rfind with position 0 matches the prefix only at the start, and 7 is the length of
    // "status:", so only the caption is kept.
    if (event.rfind("status:", 0) == 0) statuses.push_back(event.substr(7));
  }
  return statuses;
}

std::vector<std::string> FakeWindow::EventsOf(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const std::string& event : Events()) {
    if (event.rfind(prefix, 0) == 0) found.push_back(event);
  }
  return found;
}

bool FakeWindow::start_enabled() const {
  std::lock_guard guard(lock_);
  return start_enabled_;
}

void FakeWindow::Record(std::string event) {
  std::lock_guard guard(lock_);
  events_.push_back(std::move(event));
}

}  // namespace tessaly::testing
