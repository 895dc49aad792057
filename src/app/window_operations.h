#pragma once

#include "base/desktop.h"
#include "base/gbk.h"
#include "base/text.h"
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
  // After the completion status of a run in which something failed, with what
  // failed in a few words; the desktop apps show it in one box without owner.
  virtual void RunHadFailures(const Text& summary) { ShowMessage(summary, 0, "提示"_gbk); }
};

}  // namespace tessaly
