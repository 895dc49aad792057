#include <cstdlib>

#include <windows.h>
#include <commctrl.h>

#include "app/win32/main_window.h"
#include "base/file_primitives.h"
#include "base/language.h"
#include "collect/run_context.h"
#include "collect/run_environment.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
  tessaly::EnterRunDirectory();
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES;
  InitCommonControlsEx(&controls);

  // What the window's runs share: made first, so it outlives everything that uses it.
  tessaly::RunContext context;
  // The environment is read here and nowhere else: its seams and language go into the
  // context, before anything is worded.
  tessaly::ReadRunEnvironment(context, [](const char* name) { return std::getenv(name); });
  tessaly::SetChineseUser(context.chineseUser);
  tessaly::win32::MainWindow window(context);
  if (!window.Create(show)) return 1;
  window.RunUntilClosed();

  // Closing the window ends the program with code 0 even while a run is working: the
  // run is stopped (its transfers end, its temporary files go) and waited for, and
  // only then is anything torn down.
  window.StopRun();
  return 0;
}
