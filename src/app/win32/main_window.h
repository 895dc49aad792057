#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "app/run_worker.h"
#include "app/win32/desktop.h"
#include "app/win32/settings_window.h"
#include "app/win32/table_window.h"
#include "app/window_actions.h"
#include "app/window_operations.h"
#include "collect/run_context.h"

namespace tessaly::win32 {

// The program's long-lived window, and the collection run's view of it. The run's worker
// thread reads and writes the controls with window messages, which the system carries to
// this window's thread and waits for. The settings window is this thread's too, owned
// by this window (so it stays in front of it), and there is one at most: the run asks
// for it with a message and waits until it is closed. The run's message boxes belong to
// the worker thread and block only the worker.
class MainWindow : public TableWindow, public WindowOperations, private ui::MainWindowToolkit {
 public:
  // `context` (which must outlive the window) is that of the runs it starts.
  explicit MainWindow(RunContext& context);

  Text LinkText() override;
  Text CategoryText() override;
  bool IsTicked(CheckBox box) override;
  void SetStatus(const Text& caption) override;
  void SetStartEnabled(bool enabled) override;
  // From any thread; returns once the settings window is closed. A window already
  // open comes to the front instead of a second one.
  void OpenSettingsWindow() override;

  int ShowMessage(const Text& message, int style, const Text& caption) override {
    return desktop_.ShowMessage(message, style, caption);
  }
  void ProcessEvents() override { desktop_.ProcessEvents(); }
  void OpenUrl(const Text& address) override { desktop_.OpenUrl(address); }
  void ShellOpen(const Text& path) override { desktop_.ShellOpen(path); }

  // Runs the thread's messages until this window is gone, also when a box or a window
  // that was open at that moment swallowed the quit message.
  void RunUntilClosed();
  // Stops a run still under way and waits for its worker: the worker's message boxes
  // and settings window are closed, and this thread's messages run meanwhile (the run
  // reads and writes the controls through them).
  void StopRun();

 protected:
  void OnCreated() override;
  void OnAction(ui::Action action) override;
  // During a run, asks whether to stop it and quit.
  bool OnCloseAsked() override;
  // The link box changed: its draft is kept once it has been still for a moment.
  void OnEdited(const ui::ControlDef& control) override;
  void OnTimer(UINT_PTR id) override;
  // Closing the window ends the message loop, and with it the program: every other
  // window of the thread (a message box, the settings window) closes with it.
  void OnDestroyed() override;
  LRESULT OnAppMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  struct SettingsWaiter;

  // This thread's part: the open window to the front, or a new one (modal for this
  // thread's own callers, as a menu's window is). `waiter` is told when it closes.
  void ShowSettingsWindow(const std::shared_ptr<SettingsWaiter>& waiter, bool modal);
  bool BringSettingsWindowToFront();
  void SettingsWindowClosed();

  // What the actions (ui::OnMainWindowAction) need of Win32.
  bool StartEnabled() override;
  void StartWorker() override;
  void ClearLinkBox() override;
  void ShowSettingsAndWait() override;
  void ShowAuthorAndWait() override;

  // Whether to close: at once without a run, else as the user answers.
  bool CloseAfterAsking();
  // The link box into the draft file, now, if it changed since it was last kept.
  void KeepDraft();

  RunContext& context_;
  Win32Desktop desktop_{context_.stop};
  RunWorker worker_{context_};
  std::atomic<HWND> handle_{nullptr};  // for the run's thread, which asks it for windows
  std::unique_ptr<SettingsWindow> settings_;
  std::vector<std::shared_ptr<SettingsWaiter>> settings_waiters_;
  bool draft_due_ = false;
  bool asking_ = false;  // a close is being decided
};

}  // namespace tessaly::win32
