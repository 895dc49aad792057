/*
 * Carries the core's desktop requests to Qt: each text becomes a QString, then DesktopServices
 * does the work, through OpenAndWait for message boxes and through RunOn on the application object
 * for links and paths.
 */
#include "app/qt/qt_desktop.h"

#include <utility>

#include <QCoreApplication>
#include <QString>
#include <QUrl>

#include "app/qt/desktop_services.h"
#include "app/qt/open_and_wait.h"
#include "app/qt/qt_text.h"
#include "app/qt/ui_thread.h"
#include "app/window_table.h"
#include "base/file_primitives.h"

namespace tessaly {
namespace {

constexpr int kOkButton = 1;

}  // namespace

int QtDesktop::ShowMessage(const Text& message, int /*style*/, const Text& caption) {
  const QString text = WithQtLineBreaks(ToQString(message));
  const QString title =
      caption.empty() ? FromTable(ui::kDefaultMessageCaption) : ToQString(caption);
  // OpenAndWait chooses whether the box is modal and supplies the callback that ends its wait when
  // the box closes; stop_ lets a run that is being stopped skip the box.
  OpenAndWait(
      [text, title](bool modal, std::function<void()> closed) {
        CurrentDesktopServices().ShowMessage(text, title, modal, std::move(closed));
      },
      stop_);
  return kOkButton;
}

void QtDesktop::ProcessEvents() {
  if (OnUiThread()) QCoreApplication::processEvents();
}

void QtDesktop::OpenUrl(const Text& address) {
  const QUrl url(ToQString(address));
  RunOn(QCoreApplication::instance(), [&url] { CurrentDesktopServices().OpenUrl(url); });
}

void QtDesktop::ShellOpen(const Text& path) {
  const QString native = QString::fromStdString(Utf8Path(path));
  RunOn(QCoreApplication::instance(), [&native] { CurrentDesktopServices().OpenPath(native); });
}

}  // namespace tessaly
