#include "app/qt/main_window.h"

#include <chrono>
#include <iterator>
#include <memory>

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "app/link_draft.h"
#include "app/qt/app_icons.h"
#include "app/qt/author_window.h"
#include "app/qt/clickable_label.h"
#include "app/qt/open_and_wait.h"
#include "app/qt/qt_text.h"
#include "app/qt/settings_window.h"
#include "app/qt/table_widgets.h"
#include "app/qt/window_look.h"

namespace tessaly {

MainWindow::MainWindow(RunContext& context, QWidget* parent)
    : QMainWindow(parent), context_(context) {
  setWindowTitle(FromTable(ui::kMainWindow.title));
  setWindowIcon(ProgramIcon());

  // The table places the controls in the client area, which for Qt is the central
  // widget below the menu bar.
  auto client = std::make_unique<QWidget>();
  const ActionHandler act = [this](ui::Action action) {
    ui::OnMainWindowAction(action, *this, desktop_, context_);
  };
  const TableControls controls(ui::kMainWindow.controls, *client, act);
  link_box_ = controls.Of<QPlainTextEdit>(ui::kLinkBox);
  category_box_ = controls.Of<QLineEdit>(ui::kCategoryBox);
  status_label_ = controls.Of<ClickableLabel>(ui::kStatusLabel);
  start_button_ = controls.Of<QPushButton>(ui::kStartButton);
  for (std::size_t i = 0; i < std::size(ui::kCheckBoxes); ++i) {
    check_boxes_[i] = controls.Of<QCheckBox>(*ui::kCheckBoxes[i]);
  }
  setCentralWidget(client.release());
  CreateMenus(ui::kMainWindow.menus, *menuBar(), act);

  MakeFixedCentredWindow(*this, ui::kMainWindow);
  ui::PrepareRunDirectory(context_);

  // The box is empty at start, so a kept draft is always what it would show.
  const Text draft = ui::LinkDraft(context_);
  if (!draft.empty()) link_box_->setPlainText(WithQtLineBreaks(ToQString(draft)));
  draft_timer_.setSingleShot(true);
  draft_timer_.setInterval(ui::kLinkDraftDelayMs);
  connect(&draft_timer_, &QTimer::timeout, this, [this] { KeepDraft(); });
  connect(link_box_, &QPlainTextEdit::textChanged, &draft_timer_, qOverload<>(&QTimer::start));
}

QCheckBox& MainWindow::CheckBoxOf(CheckBox box) { return *check_boxes_[static_cast<int>(box) - 1]; }

QLabel& MainWindow::StatusLabel() { return *status_label_; }

void MainWindow::closeEvent(QCloseEvent* event) {
  // A second close while this one waits (pressed twice) is the same request.
  if (deciding_close_) {
    event->ignore();
    return;
  }
  deciding_close_ = true;
  const auto pump = [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); };
  const bool ask =
      !quit_confirmed_ && !worker_.EndsWithin(std::chrono::milliseconds(ui::kRunWindingUpMs), pump);
  deciding_close_ = false;
  if (ask) {
    event->ignore();
    AskBeforeQuitting();
    return;
  }
  QMainWindow::closeEvent(event);
  if (!event->isAccepted()) return;
  // What was typed in the last moment before the close is kept too.
  if (draft_timer_.isActive()) {
    draft_timer_.stop();
    KeepDraft();
  }
  emit closed();
}

void MainWindow::AskBeforeQuitting() {
  if (quit_question_ != nullptr) {
    quit_question_->raise();
    quit_question_->activateWindow();
    return;
  }
  auto* box =
      new QMessageBox(QMessageBox::NoIcon, FromTable(ui::kQuitDuringRunCaption),
                      FromTable(ui::kQuitDuringRun), QMessageBox::Yes | QMessageBox::No, this);
  box->button(QMessageBox::Yes)->setText(QStringLiteral("是"));
  box->button(QMessageBox::No)->setText(QStringLiteral("否"));
  // Enter and Esc both keep the run: only a deliberate 是 ends it.
  box->setDefaultButton(QMessageBox::No);
  box->setEscapeButton(QMessageBox::No);
  box->setWindowModality(Qt::WindowModal);
  box->setAttribute(Qt::WA_DeleteOnClose);
  quit_question_ = box;
  connect(box, &QMessageBox::finished, this, [this](int answer) {
    if (answer != QMessageBox::Yes) return;
    quit_confirmed_ = true;
    // The run ends as a stop ends it (its record, list and log written) before the
    // window goes.
    StopRun();
    close();
  });
  box->show();
}

void MainWindow::KeepDraft() {
  QString links = link_box_->toPlainText();
  links.replace(u'\n', QStringLiteral("\r\n"));
  ui::KeepLinkDraft(context_, FromQString(links));
}

void MainWindow::StopRun() {
  worker_.Stop([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); });
}

void MainWindow::ShowSettingsWindow(bool modal, std::function<void()> done) {
  if (settings_ != nullptr && settings_->isVisible()) {
    QObject::connect(
        settings_, &QDialog::finished, settings_, [done = std::move(done)] { done(); },
        Qt::SingleShotConnection);
    if (settings_->isMinimized()) settings_->showNormal();
    settings_->raise();
    settings_->activateWindow();
    return;
  }
  // A child of this window: it stays in front of it, and goes with it.
  auto* window = new SettingsWindow(context_, this);
  settings_ = window;
  ShowUntilFinished(window, modal, std::move(done));
  window->raise();
  window->activateWindow();
}

bool MainWindow::StartEnabled() { return start_button_->isEnabled(); }

void MainWindow::StartWorker() { worker_.Start(operations_); }

void MainWindow::ClearLinkBox() { link_box_->clear(); }

void MainWindow::ShowSettingsAndWait() { operations_.OpenSettingsWindow(); }

void MainWindow::ShowAuthorAndWait() {
  OpenDialogAndWait([] { return std::make_unique<AuthorWindow>(); });
}

}  // namespace tessaly
