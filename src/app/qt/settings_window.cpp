#include "app/qt/settings_window.h"

#include <QPlainTextEdit>
#include <QString>

#include "app/qt/qt_text.h"
#include "app/qt/table_widgets.h"
#include "app/qt/window_look.h"
#include "collect/cookie_file.h"

namespace tessaly {
namespace {

constexpr const ui::ControlDef& kEditor = ui::Control(ui::WindowId::kSettings, "编辑框1");

}  // namespace

SettingsWindow::SettingsWindow(RunContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
  setWindowTitle(FromTable(ui::kSettingsWindow.title));
  const TableControls controls(ui::kSettingsWindow.controls, *this, [this](ui::Action action) {
    ui::OnSettingsWindowAction(action, *this, desktop_, context_);
  });
  editor_ = controls.Of<QPlainTextEdit>(kEditor);
  MakeFixedCentredWindow(*this, ui::kSettingsWindow);
  Load();
  // The editor has the keyboard when the window opens, although the tutorial link
  // comes first in the tab order.
  editor_->setFocus();
}

void SettingsWindow::Load() {
  loaded_ = ReadCookieFile(context_);
  editor_->setPlainText(ToQString(loaded_));
  loaded_view_ = editor_->toPlainText();
}

// The editor turns "\r\n", a lone "\n" and a lone "\r" alike into one paragraph break
// and gives each back as "\n", so its text alone cannot say which break the file had.
// A value saved without edits is therefore written back as the very bytes that were
// loaded (this also keeps bytes that are not GBK and showed as U+FFFD). An edited
// value takes "\r\n" for every break when the loaded file used "\r\n", else "\n",
// which is what Enter and this platform's clipboard give. Characters GBK cannot hold
// (emoji and the like) are written as "?"; everything else is kept.
Text SettingsWindow::EditorValue() const {
  QString shown = editor_->toPlainText();
  if (shown == loaded_view_) return loaded_;
  if (loaded_.find("\r\n") != Text::npos) shown.replace(u'\n', QStringLiteral("\r\n"));
  return FromQString(shown);
}

}  // namespace tessaly
