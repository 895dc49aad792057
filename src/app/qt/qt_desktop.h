#pragma once

#include "base/desktop.h"
#include "base/stop_signal.h"

namespace tessaly {

// The desktop operations over Qt and the application's DesktopServices, callable from
// any thread. A box opened from a worker thread shows on the user-interface thread
// and blocks only the worker; one opened on the user-interface thread is modal.
class QtDesktop : public Desktop {
 public:
  // A box from another thread is not opened, nor waited for, once `stop` (when
  // given, which must outlive this) is requested: its run is being stopped.
  explicit QtDesktop(const StopSignal* stop = nullptr) : stop_(stop) {}

  // Always 1, the OK button: every box has that one button.
  int ShowMessage(const Text& message, int style, const Text& caption) override;
  // Dispatches the user-interface thread's pending events; on any other thread there
  // is nothing of ours to dispatch, so it returns at once.
  void ProcessEvents() override;
  void OpenUrl(const Text& address) override;
  void ShellOpen(const Text& path) override;

 private:
  const StopSignal* stop_;
};

}  // namespace tessaly
