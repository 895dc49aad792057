#pragma once

#include <functional>
#include <string>

#include "app/win32/desktop.h"
#include "app/win32/table_window.h"
#include "app/window_actions.h"
#include "base/text.h"
#include "collect/run_context.h"

namespace tessaly::win32 {

// The cookie settings window: the editor, loaded from the cookie file when the window is
// made, saved on 保存, and the links to the tutorial and to the cookie page. The main
// window makes it, on its own thread, and keeps at most one.
class SettingsWindow : public TableWindow, private ui::SettingsWindowToolkit {
 public:
  // `closed` runs once the window is gone (on its thread). The cookie file and the
  // cookie page are `context`'s, which must outlive the window.
  explicit SettingsWindow(RunContext& context, std::function<void()> closed = {});

 protected:
  void OnCreated() override;
  void OnAction(ui::Action action) override;
  void OnDestroyed() override;

 private:
  Text EditorValue() const override;

  RunContext& context_;
  Win32Desktop desktop_{context_.stop};
  std::function<void()> closed_;
  HWND editor_ = nullptr;
  Text loaded_;               // the file's bytes as loaded
  std::wstring loaded_view_;  // what the editor showed of them
};

}  // namespace tessaly::win32
