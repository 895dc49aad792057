#pragma once

#include <functional>

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "app/qt/qt_desktop.h"
#include "app/qt/qt_window_operations.h"
#include "app/qt/settings_window.h"
#include "app/run_worker.h"
#include "app/window_actions.h"
#include "app/window_operations.h"
#include "app/window_table.h"
#include "collect/run_context.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tessaly {

class ClickableLabel;

// The program's one long-lived window: the link box, the category box, the four
// check boxes, the start button and the status label, under the menu bar, all as
// ui::kMainWindow defines them.
class MainWindow : public QMainWindow, private ui::MainWindowToolkit {
  Q_OBJECT

 public:
  // `context` (which must outlive the window) is that of the runs it starts.
  explicit MainWindow(RunContext& context, QWidget* parent = nullptr);

  // What a collection run started from this window works on.
  QtWindowOperations& Operations() { return operations_; }

  QPlainTextEdit& LinkBox() { return *link_box_; }       // 编辑框1
  QLineEdit& CategoryBox() { return *category_box_; }    // 编辑框2
  QCheckBox& CheckBoxOf(CheckBox box);                   // 选择框1..4
  QLabel& StatusLabel();                                 // 标签1
  QPushButton& StartButton() { return *start_button_; }  // 按钮1

  // Stops a run still under way and waits for its worker, the application's events
  // running meanwhile (the run reads and writes the controls through them).
  void StopRun();

  // The settings window, owned by this window so that it stays in front of it, and
  // one at most: an open one comes to the front instead of a second. A new one is
  // `modal` (the application takes no other input while it shows) or not. `done`
  // runs once the window is gone. On the user-interface thread only.
  void ShowSettingsWindow(bool modal, std::function<void()> done);
  // The open settings window, if any.
  SettingsWindow* OpenSettings() const { return settings_.data(); }
  // The question that closing during a run asks, while it is open.
  QMessageBox* QuitQuestion() const { return quit_question_.data(); }

 signals:
  // The user closed the window: the program ends, whatever other windows are open.
  // Named as Qt's own signals are.
  void closed();  // NOLINT(readability-identifier-naming)

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // What the actions (ui::OnMainWindowAction) need of Qt.
  bool StartEnabled() override;
  void StartWorker() override;
  void ClearLinkBox() override;
  void ShowSettingsAndWait() override;
  void ShowAuthorAndWait() override;

  // Closing during a run: asks first; 是 stops the run and closes the window again.
  void AskBeforeQuitting();
  // The link box into the draft file, now.
  void KeepDraft();

  RunContext& context_;
  QtWindowOperations operations_{*this, context_.stop};
  QtDesktop desktop_;
  RunWorker worker_{context_};
  QPlainTextEdit* link_box_ = nullptr;
  QLineEdit* category_box_ = nullptr;
  QCheckBox* check_boxes_[4] = {};
  ClickableLabel* status_label_ = nullptr;
  QPushButton* start_button_ = nullptr;
  QPointer<SettingsWindow> settings_;
  QPointer<QMessageBox> quit_question_;
  bool quit_confirmed_ = false;
  bool deciding_close_ = false;  // a close is being decided
  QTimer draft_timer_;
};

}  // namespace tessaly
