#include "app/win32/settings_window.h"

#include <utility>

#include "app/win32/window_text.h"
#include "app/window_table.h"
#include "base/wide_text.h"
#include "collect/cookie_file.h"

namespace tessaly::win32 {
namespace {

constexpr const ui::ControlDef& kEditor = ui::Control(ui::WindowId::kSettings, "编辑框1");

}  // namespace

SettingsWindow::SettingsWindow(RunContext& context, std::function<void()> closed)
    : TableWindow(ui::kSettingsWindow), context_(context), closed_(std::move(closed)) {}

void SettingsWindow::OnDestroyed() {
  if (closed_) closed_();
}

void SettingsWindow::OnCreated() {
  editor_ = ControlWindow(kEditor);
  loaded_ = ReadCookieFile(context_);
  SetWindowTextTo(editor_, GbkToWide(loaded_));
  loaded_view_ = WindowText(editor_);
}

// The edit control keeps every line break as it was given, "\r\n" or not, and gives
// back what Enter typed as "\r\n": its text is the value, break for break. A value saved
// without edits is written back as the very bytes that were loaded, which also keeps
// bytes that are not GBK and showed as U+FFFD. Characters GBK cannot hold become "?".
Text SettingsWindow::EditorValue() const {
  const std::wstring shown = WindowText(editor_);
  if (shown == loaded_view_) return loaded_;
  return WideToGbk(shown);
}

void SettingsWindow::OnAction(ui::Action action) {
  ui::OnSettingsWindowAction(action, *this, desktop_, context_);
}

}  // namespace tessaly::win32
