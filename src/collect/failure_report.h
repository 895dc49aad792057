#pragma once

#include <ctime>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "base/text.h"
#include "collect/failure_words.h"
#include "collect/run_context.h"
#include "collect/run_events.h"

namespace tessaly {

// What did not arrive, or could not be written, in one run: one line for each, the
// same lines the collector prints as they happen and the app writes into the run's
// log, so both tell a seller the same.
class FailureReport {
 public:
  // Each gives the line (UTF-8) it adds.
  std::string PageFailed(const PageFailure& failure);
  // `keptPage`: where the page's bytes were kept; empty when they could not be.
  std::string PageUntitled(const Text& address, const Text& keptPage);
  // A page that arrived whole, a part of which could not be read; counted with the
  // pages that were not recognised.
  std::string PagePartUnread(UnreadPart what, const Text& address, const Text& keptPage);
  std::string PictureFailed(const PictureFailure& failure);
  // A line of the link box that names the marketplace but no product.
  std::string LinkWithoutId(const Text& line);
  // A share link that led to no product.
  std::string ShareLinkUnresolved(const Text& address);
  // A folder or a file that could not be made, and why (the system's error; empty
  // when not known); a folder is told once a run. Empty when the folder was told
  // already.
  std::string NotWritten(const Text& path, bool folder, const std::error_code& why);

  bool Empty() const { return lines_.empty(); }
  // that did not arrive whole, the ones a stop cut short not counted
  int Pages() const { return pages_; }
  int UnrecognisedPages() const { return unrecognised_pages_; }  // arrived without a title
  int Pictures() const { return pictures_; }
  int Links() const { return static_cast<int>(links_.size()); }  // that named no product
  int Writes() const { return writes_; }
  const std::vector<std::string>& Lines() const { return lines_; }

  // The box the app shows after a run with failures: how many of each, the links
  // that named no product, and where the log is (GBK). A file that stands in a
  // folder's place counts once, however many lines it caused.
  Text Summary(const Text& logPath) const;

 private:
  std::string Add(std::string line);
  FailureWords WhyNotWritten(const Text& path, bool folder, const std::error_code& why,
                             Text* blocker) const;
  // Whether `blocker` (nothing when empty) was counted by an earlier line; the
  // first time it is not, and is remembered.
  bool CountedBefore(const Text& blocker);

  std::vector<std::string> lines_;
  std::set<Text> folders_;
  std::set<Text> blocked_;   // the files in a folder's place that were counted
  int repeats_ = 0;          // lines that a counted file in a folder's place caused again
  std::vector<Text> links_;  // their lines for the box, GBK
  int pages_ = 0;
  int unrecognised_pages_ = 0;
  int pictures_ = 0;
  int writes_ = 0;
};

// "采集日志.txt" in the run directory.
Text FailureLogPath(const Text& runDirectory);
// After a run: the log written whole (UTF-8 with a byte-order mark, CR LF, the
// run's start time first, then a line per failure) when anything failed; removed
// when nothing did, so that no old log speaks for a good run. Whether it worked.
bool UpdateFailureLog(const RunContext& context, const FailureReport& report,
                      std::time_t runStarted);

}  // namespace tessaly
