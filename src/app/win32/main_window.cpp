#include "app/win32/main_window.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "app/link_draft.h"
#include "app/win32/settings_window.h"
#include "app/win32/window_text.h"
#include "app/window_table.h"
#include "base/stop_signal.h"
#include "base/wide_text.h"

namespace tessaly::win32 {
namespace {

using ui::kCategoryBox;
using ui::kCheckBoxes;
using ui::kLinkBox;
using ui::kStartButton;
using ui::kStatusLabel;

// The run's request for the settings window; its lParam points to the waiter.
constexpr UINT kOpenSettingsMessage = WM_APP + 1;
// The timer that keeps the link box's draft once the box has been still.
constexpr UINT_PTR kDraftTimer = 1;

// Asks every top-level window of the thread to close, as its close button would.
void CloseWindowsOfThread(DWORD thread) {
  EnumThreadWindows(
      thread,
      [](HWND window, LPARAM) -> BOOL {
        PostMessageW(window, WM_CLOSE, 0, 0);
        return TRUE;
      },
      0);
}

// The same for the windows of the process's other threads: the run's boxes and its
// settings window, once the main window is gone.
void CloseWindowsOfProcessBut(DWORD thread) {
  EnumWindows(
      [](HWND window, LPARAM except) -> BOOL {
        DWORD process = 0;
        const DWORD owner = GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId() && owner != static_cast<DWORD>(except)) {
          PostMessageW(window, WM_CLOSE, 0, 0);
        }
        return TRUE;
      },
      static_cast<LPARAM>(thread));
}

void OpenAuthorWindow() {
  TableWindow window(ui::kAuthorWindow);
  if (window.Create()) window.RunModal();
}

}  // namespace

// Told by the user-interface thread when the settings window a run waits for is gone.
struct MainWindow::SettingsWaiter {
  std::mutex lock;
  std::condition_variable changed;
  bool closed = false;

  void Close() {
    {
      std::lock_guard guard(lock);
      closed = true;
    }
    changed.notify_all();
  }
  // Until the window is closed, or the run is asked to stop: the window then stays
  // for the user, and goes with the main window.
  void Wait(const StopSignal& stop) {
    std::unique_lock guard(lock);
    while (!closed && !stop.Requested()) {
      changed.wait_for(guard, std::chrono::milliseconds(20));
    }
  }
};

MainWindow::MainWindow(RunContext& context) : TableWindow(ui::kMainWindow), context_(context) {}

Text MainWindow::LinkText() { return WideToGbk(WindowText(ControlWindow(kLinkBox))); }

Text MainWindow::CategoryText() { return WideToGbk(WindowText(ControlWindow(kCategoryBox))); }

bool MainWindow::IsTicked(CheckBox box) {
  const int index = static_cast<int>(box) - 1;
  if (index < 0 || index >= 4) return false;
  return SendMessageW(ControlWindow(*kCheckBoxes[index]), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void MainWindow::SetStatus(const Text& caption) {
  SetWindowTextTo(ControlWindow(kStatusLabel), GbkToWide(caption));
}

void MainWindow::SetStartEnabled(bool enabled) {
  EnableWindow(ControlWindow(kStartButton), enabled ? TRUE : FALSE);
}

void MainWindow::OpenSettingsWindow() {
  const HWND window = handle_.load();
  if (window == nullptr) return;
  if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
    ShowSettingsWindow(nullptr, true);
    return;
  }
  // A run that is being stopped opens nothing more.
  if (context_.stop.Requested()) return;
  auto waiter = std::make_shared<SettingsWaiter>();
  // Sent, not posted: the window exists (or the request was refused) when this returns,
  // and a main window already gone answers 0 at once.
  if (SendMessageW(window, kOpenSettingsMessage, 0, reinterpret_cast<LPARAM>(&waiter)) == 0) {
    return;
  }
  waiter->Wait(context_.stop);
}

LRESULT MainWindow::OnAppMessage(UINT message, WPARAM, LPARAM lparam) {
  if (message != kOpenSettingsMessage) return 0;
  ShowSettingsWindow(*reinterpret_cast<const std::shared_ptr<SettingsWaiter>*>(lparam), false);
  return 1;
}

bool MainWindow::BringSettingsWindowToFront() {
  if (settings_ == nullptr || settings_->Handle() == nullptr) return false;
  const HWND window = settings_->Handle();
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(window);
  return true;
}

void MainWindow::ShowSettingsWindow(const std::shared_ptr<SettingsWaiter>& waiter, bool modal) {
  if (waiter) settings_waiters_.push_back(waiter);
  if (BringSettingsWindowToFront()) return;
  // The one before, if any, is gone: its window was destroyed with its close.
  settings_ = std::make_unique<SettingsWindow>(context_, [this] { SettingsWindowClosed(); });
  if (!settings_->Create(SW_SHOWNORMAL, Handle())) {
    SettingsWindowClosed();
    return;
  }
  // The menu's window keeps this window from input until it closes, as before; a run's
  // window leaves it working, as the run's wait is the run's alone. The object stays
  // until the next opening: its own messages may still be on the way out.
  if (modal) settings_->RunModal();
}

void MainWindow::SettingsWindowClosed() {
  for (const std::shared_ptr<SettingsWaiter>& waiter : settings_waiters_) waiter->Close();
  settings_waiters_.clear();
}

bool MainWindow::StartEnabled() { return IsWindowEnabled(ControlWindow(kStartButton)) != FALSE; }

void MainWindow::StartWorker() { worker_.Start(*this); }

void MainWindow::ClearLinkBox() {
  SetWindowTextTo(ControlWindow(kLinkBox), std::wstring());
  // The action keeps the empty draft itself; a change typed before must not follow.
  draft_due_ = false;
  KillTimer(Handle(), kDraftTimer);
}

void MainWindow::ShowSettingsAndWait() { ShowSettingsWindow(nullptr, true); }

void MainWindow::ShowAuthorAndWait() { OpenAuthorWindow(); }

void MainWindow::OnCreated() {
  handle_ = Handle();
  ui::PrepareRunDirectory(context_);
  // The box is empty at start, so a kept draft is always what it would show.
  const Text draft = ui::LinkDraft(context_);
  if (!draft.empty()) SetWindowTextTo(ControlWindow(kLinkBox), GbkToWide(draft));
}

void MainWindow::OnEdited(const ui::ControlDef& control) {
  if (&control != &kLinkBox) return;
  draft_due_ = true;
  SetTimer(Handle(), kDraftTimer, ui::kLinkDraftDelayMs, nullptr);
}

void MainWindow::OnTimer(UINT_PTR id) {
  if (id == kDraftTimer) KeepDraft();
}

void MainWindow::KeepDraft() {
  KillTimer(Handle(), kDraftTimer);
  if (!draft_due_) return;
  draft_due_ = false;
  ui::KeepLinkDraft(context_, LinkText());
}

void MainWindow::OnAction(ui::Action action) {
  ui::OnMainWindowAction(action, *this, desktop_, context_);
}

bool MainWindow::OnCloseAsked() {
  // A second close while this one waits or asks (Alt+F4 pressed twice) is the same
  // request.
  if (asking_) return false;
  asking_ = true;
  const bool close = CloseAfterAsking();
  asking_ = false;
  return close;
}

bool MainWindow::CloseAfterAsking() {
  if (worker_.EndsWithin(std::chrono::milliseconds(ui::kRunWindingUpMs),
                         [] { DispatchPending(); })) {
    return true;
  }
  // Owned by this window, so nothing else of it takes input while the question shows;
  // the run goes on meanwhile, its messages to the controls answered by the box's loop.
  const int answer =
      MessageBoxW(Handle(), Utf8ToWide(ui::kQuitDuringRun).c_str(),
                  Utf8ToWide(ui::kQuitDuringRunCaption).c_str(), MB_YESNO | MB_DEFBUTTON2);
  if (answer != IDYES) return false;
  // The run ends as a stop ends it (its record, list and log written) before the
  // window goes.
  StopRun();
  return true;
}

void MainWindow::OnDestroyed() {
  // What was typed in the last moment before the close is kept too; the box still
  // exists while its window goes.
  KeepDraft();
  handle_ = nullptr;
  CloseWindowsOfThread(GetCurrentThreadId());
  PostQuitMessage(0);
}

void MainWindow::RunUntilClosed() { RunMessageLoop(Handle()); }

void MainWindow::StopRun() {
  const DWORD self = GetCurrentThreadId();
  worker_.Stop([self] {
    CloseWindowsOfProcessBut(self);
    DispatchPending();
  });
}

}  // namespace tessaly::win32
