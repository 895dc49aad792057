#include "app/window_observer.h"

#include "base/gbk.h"
#include "collect/collection_run.h"
#include "collect/status_texts.h"

namespace tessaly {

void WindowObserver::RunStarted() { window_.SetStatus(status_texts::Started()); }

void WindowObserver::Notice(const Text& words) { window_.ShowMessage(words, 0, "提示"_gbk); }

// The start button stays disabled: the seller is to update, or to check the network,
// before another run.
void WindowObserver::GateStopped(GateStop why, const Text& release) {
  if (why == GateStop::kNoAnswer) {
    window_.ShowMessage(status_texts::NoNetwork(), 0, {});
    return;
  }
  window_.ShowMessage(status_texts::NewVersion(release), 0, {});
  window_.OpenUrl(release);
}

void WindowObserver::ProductStarted(int index, int count) {
  window_.SetStatus(status_texts::Progress(count, index));
}

void WindowObserver::WallMet(Wall form, const Text&) {
  if (form == Wall::kRefusedNetwork) {
    // New cookies would not help: no settings window.
    window_.SetStatus(status_texts::RefusedNetwork());
    window_.SetStartEnabled(true);
    window_.NetworkRefused(status_texts::RefusedNetwork());
    return;
  }
  window_.SetStatus(status_texts::Wall());
  window_.SetStartEnabled(true);
  window_.OpenSettingsWindow();
}

// Told as the version gate tells it. Unlike after the gate, the start button comes
// back: the seller's links are still in the box for when the network is back.
void WindowObserver::NoNetwork() {
  window_.SetStatus(status_texts::Started());
  window_.ShowMessage(status_texts::NoNetwork(), 0, {});
  window_.SetStartEnabled(true);
}

void WindowObserver::RunFinished(const RunSummary& summary) {
  switch (summary.end) {
    case RunEnd::kFinished:
      window_.SetStatus(status_texts::Finished());
      break;
    case RunEnd::kNoProductId:
      window_.SetStatus(status_texts::NoProductId());
      break;
    case RunEnd::kVersionGate:
    case RunEnd::kAntiScraping:
    case RunEnd::kStopped:
      // Told when it happened (the gate, the wall, no network), or not at all: a
      // stopped run's window is closing.
      return;
  }
  window_.SetStartEnabled(true);
  // What did not arrive, or could not be written, is owned up to, not hidden
  // behind the completion status.
  if (!summary.failures.empty()) window_.RunHadFailures(summary.failures);
}

RunRequest WindowRequest(RunContext& context, WindowOperations& window,
                         const std::optional<RunSettings>& settings) {
  RunRequest request;
  request.settings = settings;
  request.context = &context;
  request.controls = &window;
  return request;
}

RunEnd RunFromWindow(RunContext& context, WindowOperations& window,
                     const std::optional<RunSettings>& settings) {
  WindowObserver observer(window);
  return CollectionRun(WindowRequest(context, window, settings), observer);
}

}  // namespace tessaly
