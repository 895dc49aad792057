#pragma once

#include "base/event_pump.h"
#include "base/text.h"

// The desktop operations of the primitives: message boxes, the dispatch of pending
// events, opening an address in the browser and a folder in the file manager. The
// Qt application, the Win32 application, the headless collector and tests each make
// their own and hand it to what needs it: a run has it in its window
// (WindowOperations is one), a routine that lets pending events through is given it
// as a parameter, and one given none lets nothing through, as a failure of the
// desktop would.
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

// `desktop`'s ProcessEvents, when there is one.
inline void ProcessEventsOf(Desktop* desktop) {
  if (desktop != nullptr) desktop->ProcessEvents();
}

// `desktop`'s ProcessEvents as a pump, for the routines that know no desktop; the
// desktop must outlive the pump.
inline EventPump EventsOf(Desktop& desktop) {
  return [&desktop] { desktop.ProcessEvents(); };
}

}  // namespace tessaly
