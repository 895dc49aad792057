#pragma once

#include <QDialog>
#include <QString>

#include "app/qt/qt_desktop.h"
#include "app/window_actions.h"
#include "app/window_table.h"
#include "base/text.h"
#include "collect/run_context.h"

class QPlainTextEdit;

namespace tessaly {

// The settings window: the cookie editor over the cookie file, and the links to the
// cookie page and the tutorial. Created afresh at each opening, so it always shows the
// file's current content; saving does not close it. The main window keeps one at most
// (MainWindow::ShowSettingsWindow).
class SettingsWindow : public QDialog, private ui::SettingsWindowToolkit {
  Q_OBJECT

 public:
  // The cookie file and the cookie page are `context`'s, which must outlive the window.
  explicit SettingsWindow(RunContext& context, QWidget* parent = nullptr);

  QPlainTextEdit& Editor() { return *editor_; }  // 编辑框1

 private:
  void Load();
  // The cookie file's text for what the editor holds now.
  Text EditorValue() const override;

  RunContext& context_;
  QtDesktop desktop_;
  QPlainTextEdit* editor_ = nullptr;
  Text loaded_;          // the file's text as loaded
  QString loaded_view_;  // what the editor showed right after loading it
};

}  // namespace tessaly
