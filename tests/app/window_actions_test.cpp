#include "app/window_actions.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "support/temp_dir.h"
#include "text/gbk.h"

namespace tessaly::testing {
namespace {

// The toolkit's part of the main window, as calls to count.
class FakeMainWindow : public ui::MainWindowToolkit {
 public:
  bool start_enabled = true;
  int runs_started = 0;
  int settings_shown = 0;

  bool StartEnabled() override { return start_enabled; }
  void StartWorker() override { ++runs_started; }
  void ClearLinkBox() override {}
  void ShowSettingsAndWait() override { ++settings_shown; }
  void ShowAuthorAndWait() override {}
};

class BoxCounter : public Desktop {
 public:
  std::vector<Text> messages;

  int ShowMessage(const Text& message, int, const Text&) override {
    messages.push_back(message);
    return 1;
  }
  void ProcessEvents() override {}
  void OpenUrl(const Text&) override {}
  void ShellOpen(const Text&) override {}
};

using WindowActionsTest = AppTest;

// 开始采集 either starts a run or says why not and opens the settings window, never
// both; and a press that reaches a greyed button (a click queued before the run
// disabled it) does neither, whatever the cookie file holds.
TEST_F(WindowActionsTest, StartRunStartsRefusesOrIgnoresAGreyButton) {
  constexpr std::string_view unreadable = R"([{"name":"cna","value":"abc","domain":".1688.co)";
  struct Case {
    const char* what;
    bool enabled;
    std::string_view cookie_file;  // an empty file starts the run as a missing one does
    int runs;
    int settings;
    std::string_view said;
  };
  const Case cases[] = {
      {"empty cookie file", true, "", 1, 0, {}},
      {"a cookie export cut short", true, unreadable, 0, 1, ui::kCookieFileUnreadable},
      {"grey button", false, "", 0, 0, {}},
      {"grey button, export cut short", false, unreadable, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteNativeFile(InRunDirectory("阿里cookies.txt"), std::string(c.cookie_file));
    FakeMainWindow window;
    window.start_enabled = c.enabled;
    BoxCounter desktop;
    ui::OnMainWindowAction(ui::Action::kStartRun, window, desktop);
    EXPECT_EQ(window.runs_started, c.runs);
    EXPECT_EQ(window.settings_shown, c.settings);
    if (c.said.empty()) {
      EXPECT_TRUE(desktop.messages.empty());
    } else {
      EXPECT_EQ(desktop.messages, std::vector<Text>{Utf8ToGbk(c.said)});
    }
  }
}

}  // namespace
}  // namespace tessaly::testing
