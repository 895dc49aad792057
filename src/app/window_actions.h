#pragma once

#include "app/window_table.h"
#include "base/desktop.h"
#include "base/text.h"
#include "collect/run_context.h"

// What the windows' actions do, decided once for every front end. A front end maps a
// press, a click or a menu item to its ui::Action and hands it here, with the few
// operations on its own windows that only its toolkit can do.
namespace tessaly::ui {

// The main window's operations that its actions need from the toolkit. All are called
// on the user-interface thread.
class MainWindowToolkit {
 public:
  virtual ~MainWindowToolkit() = default;
  // Whether 开始采集 is enabled: a run under way disables it.
  virtual bool StartEnabled() = 0;
  // Starts a collection run over this window (RunWorker::Start).
  virtual void StartWorker() = 0;
  // Empties the link box.
  virtual void ClearLinkBox() = 0;
  // The settings window, modal, the open one to the front instead of a second;
  // returns once it is closed.
  virtual void ShowSettingsAndWait() = 0;
  // The author window, modal; returns once it is closed.
  virtual void ShowAuthorAndWait() = 0;
};

// The main window's start-up: the folder of a run with an empty category box, in the
// run directory. Anything of that name, a file too, is left alone; a folder that
// cannot be made is not reported.
void PrepareRunDirectory(const RunContext& context);

// A control of the main window pressed or clicked, or a menu item chosen, for the runs
// of `context`. Message boxes, addresses and folders go through `desktop`.
void OnMainWindowAction(Action action, MainWindowToolkit& window, Desktop& desktop,
                        RunContext& context);

// The settings window's part: what its cookie editor holds now.
class SettingsWindowToolkit {
 public:
  virtual ~SettingsWindowToolkit() = default;
  // The cookie file's text for the editor's content.
  virtual Text EditorValue() const = 0;
};

// A control of the settings window pressed or clicked.
void OnSettingsWindowAction(Action action, const SettingsWindowToolkit& window, Desktop& desktop,
                            RunContext& context);

}  // namespace tessaly::ui
