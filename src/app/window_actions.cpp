#include "app/window_actions.h"

#include <string_view>

#include "app/link_draft.h"
#include "base/file_primitives.h"
#include "base/gbk.h"
#include "collect/addresses.h"
#include "collect/cookie_file.h"
#include "collect/cookie_file_check.h"
#include "text/text_primitives.h"

namespace tessaly::ui {
namespace {

void ShowBox(Desktop& desktop, std::string_view message, std::string_view caption) {
  desktop.ShowMessage(Utf8ToGbk(message), 0, Utf8ToGbk(caption));
}

// 开始采集: starts a run, or says why the cookie file cannot get it past the wall and
// opens the settings window instead.
void StartRun(MainWindowToolkit& window, Desktop& desktop, RunContext& context) {
  // The disabled button is the one guard against a second run; a click that was
  // already queued when the button went grey finds it disabled here.
  if (!window.StartEnabled()) return;
  const std::string_view refusal = CookieFileRefusal(CurrentCookieFileFault(context));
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
void SaveCookies(const SettingsWindowToolkit& window, Desktop& desktop, const RunContext& context) {
  const Text value = window.EditorValue();
  // An export cut short would be written, and the run would go out without a cookie.
  if (CookieFileContent(value).Unreadable()) {
    ShowBox(desktop, kCookieExportNotSaved, kSaveCaption);
    return;
  }
  ShowBox(desktop, WriteCookieFile(context, value) ? kSaved : kSaveFailed, kSaveCaption);
}

}  // namespace

void PrepareRunDirectory(const RunContext& context) {
  const Text folder = ConcatText(context.runDirectory, kPathSeparator, Utf8ToGbk(kStartupFolder));
  if (!PathExists(folder)) MakeDirectory(folder);
}

void OnMainWindowAction(Action action, MainWindowToolkit& window, Desktop& desktop,
                        RunContext& context) {
  switch (action) {
    case Action::kStartRun:
      StartRun(window, desktop, context);
      break;
    case Action::kClearLinks:
      window.ClearLinkBox();
      // At once, not after the box's delay: an empty box is what the seller wants
      // to find at the next start too.
      KeepLinkDraft(context, {});
      break;
    case Action::kOpenRunDirectory:
      desktop.ShellOpen(context.runDirectory);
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

void OnSettingsWindowAction(Action action, const SettingsWindowToolkit& window, Desktop& desktop,
                            RunContext& context) {
  switch (action) {
    case Action::kSaveCookies:
      SaveCookies(window, desktop, context);
      break;
    case Action::kOpenCookiePage:
      desktop.OpenUrl(context.cookiePage.Or(HomePageAddress(true)));
      break;
    case Action::kOpenTutorial:
      desktop.OpenUrl(TutorialAddress(context.runDirectory));
      break;
    default:
      break;
  }
}

}  // namespace tessaly::ui
