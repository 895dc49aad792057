#include <cstdlib>

#include <QApplication>

#include "app/qt/app_icons.h"
#include "app/qt/app_language.h"
#include "app/qt/main_window.h"
#include "base/file_primitives.h"
#include "base/language.h"
#include "collect/run_context.h"
#include "collect/run_environment.h"

int main(int argc, char* argv[]) {
  tessaly::EnterRunDirectory();
  // What the window's runs share: made first, so it outlives everything that uses it.
  tessaly::RunContext context;
  // The environment is read here and nowhere else: its seams and language go into the
  // context, before anything is worded.
  tessaly::ReadRunEnvironment(context, [](const char* name) { return std::getenv(name); });
  tessaly::SetChineseUser(context.chineseUser);

  QApplication app(argc, argv);
  QApplication::setWindowIcon(tessaly::ProgramIcon());
  tessaly::InstallChineseTranslations();

  // A settings window or a message box that a run opened is a window of its own, but
  // it does not keep the program alive: closing MainWindow ends the program.
  QApplication::setQuitOnLastWindowClosed(false);
  tessaly::MainWindow window(context);
  QObject::connect(&window, &tessaly::MainWindow::closed, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  window.show();
  app.exec();

  // Closing the window ends the program even while a run is working: the run is
  // stopped (its transfers end, its temporary files go) and waited for, and only
  // then is anything torn down.
  window.StopRun();
  return 0;
}
