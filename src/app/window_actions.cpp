#include "app/window_actions.h"

#include <string_view>

#include "collect/addresses.h"
#include "collect/cookie_file.h"
#include "collect/cookie_file_check.h"
#include "collect/cookie_page_address.h"
#include "text/file_primitives.h"
#include "text/gbk.h"
#include "text/text_primitives.h"

namespace tessaly::ui {
namespace {

void ShowBox(Desktop& desktop, std::string_view message, std::string_view caption) {
  desktop.ShowMessage(Utf8ToGbk(message), 0, Utf8ToGbk(caption));
}

// 开始采集: starts a run, or says why the cookie file cannot get it past the wall and
// opens the settings window instead.
void StartRun(MainWindowToolkit& window, Desktop& desktop) {
  // The disabled button is the one guard against a second run; a click that was
  // already queued when the button went grey finds it disabled here.
  if (!window.StartEnabled()) return;
  const std::string_view refusal = CookieFileRefusal(CurrentCookieFileFault());
  if (refusal.empty()) {
    window.StartWorker();
    return;
  }
  ShowBox(desktop, refusal, kCookieCheckCaption);
  window.ShowSettingsAndWait();
}

// 保存: the editor's value into the cookie file. A failed write is not reported as
// saved: the user would go on with a cookie value that the next run never reads. The
// old file then stays as it was.
void SaveCookies(const SettingsWindowToolkit& window, Desktop& desktop) {
  const Text value = window.EditorValue();
  // An export cut short would be written, and the run would go out without a cookie.
  if (CookieFileContent(value).Unreadable()) {
    ShowBox(desktop, kCookieExportNotSaved, kSaveCaption);
    return;
  }
  ShowBox(desktop, WriteCookieFile(value) ? kSaved : kSaveFailed, kSaveCaption);
}

}  // namespace

void PrepareRunDirectory() {
  const Text folder = ConcatText(GetRunDirectory(), kPathSeparator, Utf8ToGbk(kStartupFolder));
  if (!PathExists(folder)) MakeDirectory(folder);
}

void OnMainWindowAction(Action action, MainWindowToolkit& window, Desktop& desktop) {
  switch (action) {
    case Action::kStartRun:
      StartRun(window, desktop);
      break;
    case Action::kClearLinks:
      window.ClearLinkBox();
      break;
    case Action::kOpenRunDirectory:
      desktop.ShellOpen(GetRunDirectory());
      break;
    case Action::kShowLinkHint:
      ShowBox(desktop, kLinkHint, kLinkHintCaption);
      break;
    case Action::kOpenSettingsWindow:
      window.ShowSettingsAndWait();
      break;
    case Action::kOpenHomePage:
      desktop.OpenUrl(HomePageAddress(false));
      break;
    case Action::kOpenAuthorWindow:
      window.ShowAuthorAndWait();
      break;
    default:
      break;
  }
}

void OnSettingsWindowAction(Action action, const SettingsWindowToolkit& window, Desktop& desktop) {
  switch (action) {
    case Action::kSaveCookies:
      SaveCookies(window, desktop);
      break;
    case Action::kOpenCookiePage:
      desktop.OpenUrl(CookiePageAddressOr(HomePageAddress(true)));
      break;
    case Action::kOpenTutorial:
      desktop.OpenUrl(TutorialAddress());
      break;
    default:
      break;
  }
}

}  // namespace tessaly::ui
