#include "app/window_actions.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "base/gbk.h"
#include "support/temp_dir.h"

namespace tessaly::testing {
namespace {

// The toolkit's part of the main window, as calls to count.
class FakeMainWindow : public ui::MainWindowToolkit {
 public:
  bool startEnabled = true;
  int runsStarted = 0;
  int settingsShown = 0;

  bool StartEnabled() override { return startEnabled; }
  void StartWorker() override { ++runsStarted; }
  void ClearLinkBox() override {}
  void ShowSettingsAndWait() override { ++settingsShown; }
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
  constexpr std::string_view kUnreadable = R"([{"name":"cna","value":"abc","domain":".1688.co)";
  struct Case {
    const char* what;
    bool enabled;
    std::string_view cookieFile;  // an empty file starts the run as a missing one does
    int runs;
    int settings;
    std::string_view said;
  };
  const Case cases[] = {
      {"empty cookie file", true, "", 1, 0, {}},
      {"a cookie export cut short", true, kUnreadable, 0, 1, ui::kCookieFileUnreadable},
      {"grey button", false, "", 0, 0, {}},
      {"grey button, export cut short", false, kUnreadable, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteNativeFile(InRunDirectory("阿里cookies.txt"), std::string(c.cookieFile));
    FakeMainWindow window;
    window.startEnabled = c.enabled;
    BoxCounter desktop;
    ui::OnMainWindowAction(ui::Action::kStartRun, window, desktop, context_);
    EXPECT_EQ(window.runsStarted, c.runs);
    EXPECT_EQ(window.settingsShown, c.settings);
    if (c.said.empty()) {
      EXPECT_TRUE(desktop.messages.empty());
    } else {
      EXPECT_EQ(desktop.messages, std::vector<Text>{Utf8ToGbk(c.said)});
    }
  }
}

}  // namespace
}  // namespace tessaly::testing
