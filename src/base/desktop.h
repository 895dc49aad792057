#pragma once

#include "base/text.h"

// The desktop operations of the primitives: message boxes, the dispatch of pending
// events, opening an address in the browser and a folder in the file manager. The
// Qt application, the Win32 application and tests each make their own and hand it
// to what needs it: the desktop apps' main window (WindowOperations) is one. The run
// and the routines below it know only its event pump (event_pump.h), through the
// run's observer.
namespace tessaly {

class Desktop {
 public:
  virtual ~Desktop() = default;
  // Task-modal box with one OK button; caption empty means "信息：".
  virtual int ShowMessage(const Text& message, int style, const Text& caption) = 0;
  // Dispatches what is pending for the calling thread and returns when nothing is.
  virtual void ProcessEvents() = 0;
  virtual void OpenUrl(const Text& address) = 0;
  virtual void ShellOpen(const Text& path) = 0;
};

}  // namespace tessaly
