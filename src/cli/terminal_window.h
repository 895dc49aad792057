#pragma once

#include <string>
#include <system_error>

#include "cli/options.h"
#include "cli/progress_display.h"
#include "collect/failure_report.h"
#include "collect/run_context.h"
#include "collect/window_operations.h"

namespace tessaly::cli {

// The folder the run files its products in, as the user reads its path: the
// category folder in the run directory.
std::string OutputFolder(const RunContext& context, const Options& options);

// The main window as the collector plays it: the controls hold what the command
// line said, status texts go to the progress display, message boxes and the
// settings window become notes on standard error, as does every page or picture
// that did not arrive whole, and nothing is ever launched.
// Every call comes from the run on the main thread.
class TerminalWindow : public WindowOperations {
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
  TerminalWindow(const RunContext& context, const Options& options, Text links, bool resuming,
                 ProgressDisplay& display);

  Text LinkText() override;
  Text CategoryText() override;
  bool IsTicked(CheckBox box) override;
  void SetStatus(const Text& caption) override;
  void SetStartEnabled(bool enabled) override;
  void OpenSettingsWindow() override;
  void ImageSaved(const Text& path) override;
  void PictureFailed(const PictureFailure& failure) override;
  void PageFailed(const PageFailure& failure) override;
  void PageUntitled(const Text& address, const Text& keptPage) override;
  void PagePartUnread(UnreadPart what, const Text& address, const Text& keptPage) override;
  void RequestRetried(const Text& address, const std::string& what, int nextTry,
                      int tries) override;
  void RequestRecovered(const Text& address) override;
  void NotWritten(const Text& path, bool folder, const std::error_code& why) override;
  void ProductSkipped(const Text&) override { ++tally_.skipped; }
  // The lines came one by one; there is no box to show.
  void RunHadFailures(const Text&) override {}

  int ShowMessage(const Text& message, int style, const Text& caption) override;
  void NetworkRefused(const Text& words) override;
  void LinkWithoutId(const Text& line) override;
  void ShareLinkUnresolved(const Text& address) override;
  void ProcessEvents() override;
  void OpenUrl(const Text& address) override;
  void ShellOpen(const Text& path) override;

  const Tally& tally() const { return tally_; }

 private:
  const RunContext& context_;
  const Options& options_;
  Text links_;
  bool resuming_;
  ProgressDisplay& display_;
  Tally tally_;
  FailureReport report_;  // words the lines as the run's log has them
  bool started_ = false;  // 程序启动...... was printed
};

}  // namespace tessaly::cli
