#include <QApplication>

#include "app/qt/app_icons.h"
#include "app/qt/app_language.h"
#include "app/qt/main_window.h"
#include "base/desktop.h"
#include "base/file_primitives.h"
#include "collect/cookie_page_address.h"

namespace {

// The exit routine: the one process-wide value the program releases, at the end of
// main, while everything it needs is still alive.
struct ReleaseCookiePageAddressAtExit {
  ~ReleaseCookiePageAddressAtExit() { tessaly::SetCookiePageAddress({}); }
};

}  // namespace

int main(int argc, char* argv[]) {
  tessaly::EnterRunDirectory();
  const ReleaseCookiePageAddressAtExit release;

  QApplication app(argc, argv);
  QApplication::setWindowIcon(tessaly::ProgramIcon());
  tessaly::InstallChineseTranslations();

  // A settings window or a message box that a run opened is a window of its own, but
  // it does not keep the program alive: closing MainWindow ends the program.
  QApplication::setQuitOnLastWindowClosed(false);
  tessaly::MainWindow window;
  QObject::connect(&window, &tessaly::MainWindow::closed, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  tessaly::InstallDesktop(&window.Operations());
  window.show();
  app.exec();

  // Closing the window ends the program even while a run is working: the run is
  // stopped (its transfers end, its temporary files go) and waited for, and only
  // then is anything torn down.
  window.StopRun();
  tessaly::InstallDesktop(nullptr);
  return 0;
}
