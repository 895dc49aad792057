#include "app/win32/desktop.h"

#include <windows.h>
#include <shellapi.h>

#include "app/win32/table_window.h"
#include "app/win32/window_text.h"
#include "app/window_table.h"
#include "base/wide_text.h"

namespace tessaly::win32 {

int ShowMessageBox(const Text& message, int style, const Text& caption, const StopSignal* stop) {
  // A run that is being stopped opens nothing more.
  if (stop != nullptr && stop->Requested()) return IDOK;
  static const std::wstring default_caption = Utf8ToWide(ui::kDefaultMessageCaption);
  const std::wstring title = caption.empty() ? default_caption : GbkToWide(caption);
  // A box without owner leaves no window active when it closes; the window it came
  // from takes the keyboard again, its focus where it was. A box of the run's thread
  // came from the program's window in front, as that thread has no window of its own.
  HWND active = GetActiveWindow();
  if (active == nullptr) {
    const HWND front = GetForegroundWindow();
    DWORD process = 0;
    if (front != nullptr && GetWindowThreadProcessId(front, &process) != 0 &&
        process == GetCurrentProcessId()) {
      active = front;
    }
  }
  const int answer = MessageBoxW(nullptr, GbkToWide(message).c_str(), title.c_str(),
                                 static_cast<UINT>(style) | MB_TASKMODAL);
  if (active != nullptr && IsWindow(active)) {
    SetForegroundWindow(active);
    SetActiveWindow(active);
  }
  return answer;
}

void OpenWithShell(const Text& target) {
  ShellExecuteW(nullptr, L"open", GbkToWide(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void Win32Desktop::ProcessEvents() { DispatchPending(); }

}  // namespace tessaly::win32
