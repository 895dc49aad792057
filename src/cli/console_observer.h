#pragma once

#include <string>
#include <system_error>

#include "cli/options.h"
#include "cli/progress_display.h"
#include "collect/failure_report.h"
#include "collect/run_context.h"
#include "collect/run_observer.h"

namespace tessaly::cli {

// The folder the run files its products in, as the user reads its path: the
// category folder in the run directory.
std::string OutputFolder(const RunContext& context, const Options& options);

// The run's events as the collector tells them: the status texts and the products'
// progress go to the progress display, boxes and the settings window become notes
// on standard error, as does every page or picture that did not arrive whole, and
// nothing is ever launched. Every event comes from the run on the main thread.
class ConsoleObserver : public RunObserver {
 public:
  // What became of the run's pictures and pages, for the closing summary.
  struct Tally {
    int saved = 0;  // pictures written, the parts of cut-off ones included
    int cutOff = 0;
    int placeholders = 0;
    int kept = 0;       // earlier files left in place, by a failed picture or a failed write
    int failures = 0;   // pages and pictures that did not arrive whole
    int recovered = 0;  // requests tried again that brought their answer in the end
    int skipped = 0;    // products a resuming run found collected before
    int foldersNotMade = 0;
  };

  // `resuming`: whether the run skips what was collected before, from the options
  // or from the settings file. `context` is the run's.
  ConsoleObserver(const RunContext& context, const Options& options, bool resuming,
                  ProgressDisplay& display);

  void RunStarted() override;
  void Notice(const Text& words) override;
  void GateStopped(GateStop why, const Text& release) override;
  void LinkWithoutId(const Text& line) override;
  void ProductStarted(int index, int count) override;
  void ShareLinkUnresolved(const Text& address) override;
  void ProductSkipped(const Text&) override { ++tally_.skipped; }
  void PictureSaved(const Text& path) override;
  void PictureFailed(const PictureFailure& failure) override;
  void PageFailed(const PageFailure& failure) override;
  void PageUntitled(const Text& address, const Text& keptPage) override;
  void PagePartUnread(UnreadPart what, const Text& address, const Text& keptPage) override;
  void RequestRetried(const Text& address, const std::string& what, int nextTry,
                      int tries) override;
  void RequestRecovered(const Text& address) override;
  void NotWritten(const Text& path, bool folder, const std::error_code& why) override;
  void WallMet(Wall form, const Text& address) override;
  void NoNetwork() override;
  // The lines came one by one; the summary of failures is the collector's own.
  void RunFinished(const RunSummary& summary) override;

  const Tally& tally() const { return tally_; }

 private:
  // A box of the desktop apps, as a note: its caption (信息： when none), its words.
  void Box(const Text& words, const Text& caption);

  const RunContext& context_;
  const Options& options_;
  bool resuming_;
  ProgressDisplay& display_;
  Tally tally_;
  FailureReport report_;  // words the lines as the run's log has them
};

}  // namespace tessaly::cli
