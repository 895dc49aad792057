#pragma once

#include "app/window_operations.h"
#include "collect/run_observer.h"

namespace tessaly {

// What a run's events do to the main window of either desktop app: the status
// texts, the start button, the boxes, the settings window the wall opens. The one
// place the desktop apps turn the run's events into what the seller sees.
class WindowObserver : public RunObserver {
 public:
  explicit WindowObserver(WindowOperations& window) : window_(window) {}

  void ProcessEvents() override { window_.ProcessEvents(); }
  void RunStarted() override;
  void Notice(const Text& words) override;
  void GateStopped(GateStop why, const Text& release) override;
  void LinkWithoutId(const Text& line) override { window_.LinkWithoutId(line); }
  void ProductStarted(int index, int count) override;
  void ShareLinkUnresolved(const Text& address) override { window_.ShareLinkUnresolved(address); }
  void ProductSkipped(const Text& address) override { window_.ProductSkipped(address); }
  void PictureSaved(const Text& path) override { window_.ImageSaved(path); }
  void PictureFailed(const PictureFailure& failure) override { window_.PictureFailed(failure); }
  void PageFailed(const PageFailure& failure) override { window_.PageFailed(failure); }
  void PageUntitled(const Text& address, const Text& keptPage) override {
    window_.PageUntitled(address, keptPage);
  }
  void PagePartUnread(UnreadPart what, const Text& address, const Text& keptPage) override {
    window_.PagePartUnread(what, address, keptPage);
  }
  void RequestRetried(const Text& address, const std::string& what, int nextTry,
                      int tries) override {
    window_.RequestRetried(address, what, nextTry, tries);
  }
  void RequestRecovered(const Text& address) override { window_.RequestRecovered(address); }
  void NotWritten(const Text& path, bool folder, const std::error_code& why) override {
    window_.NotWritten(path, folder, why);
  }
  void WallMet(Wall form, const Text& address) override;
  void NoNetwork() override;
  void RunFinished(const RunSummary& summary) override;

 private:
  WindowOperations& window_;
};

// A collection run over the main window's controls, on the calling thread; its
// events go to the window. `settings`: the collector's way of giving them; without
// them the run reads the settings file.
RunEnd RunFromWindow(RunContext& context, WindowOperations& window,
                     const std::optional<RunSettings>& settings = std::nullopt);

}  // namespace tessaly
