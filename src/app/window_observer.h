#pragma once

#include "app/window_operations.h"
#include "collect/run_observer.h"

namespace tessaly {

// What a run's events do to the main window of either desktop app: the status
// texts, the start button, the boxes, the settings window the wall opens. The one
// place the desktop apps turn the run's events into what the seller sees. A picture
// or page that failed is not the window's to show one by one: the box at the run's
// end counts them, and the run's log holds each.
class WindowObserver : public RunObserver {
 public:
  explicit WindowObserver(WindowOperations& window) : window_(window) {}

  void ProcessEvents() override { window_.ProcessEvents(); }
  void RunStarted() override;
  void Notice(const Text& words) override;
  void GateStopped(GateStop why, const Text& release) override;
  void ProductStarted(int index, int count) override;
  void WallMet(Wall form, const Text& address) override;
  void NoNetwork() override;
  void RunFinished(const RunSummary& summary) override;

 private:
  WindowOperations& window_;
};

// What the main window asks of a run: its controls, read as the run comes to them.
RunRequest WindowRequest(RunContext& context, WindowOperations& window,
                         const std::optional<RunSettings>& settings = std::nullopt);

// A collection run over the main window's controls, on the calling thread; its
// events go to the window. `settings`: the collector's way of giving them; without
// them the run reads the settings file.
RunEnd RunFromWindow(RunContext& context, WindowOperations& window,
                     const std::optional<RunSettings>& settings = std::nullopt);

}  // namespace tessaly
