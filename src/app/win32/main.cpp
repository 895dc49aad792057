#include <windows.h>
#include <commctrl.h>

#include "app/win32/main_window.h"
#include "base/desktop.h"
#include "base/file_primitives.h"
#include "collect/cookie_page_address.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
  tessaly::EnterRunDirectory();
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES;
  InitCommonControlsEx(&controls);

  tessaly::win32::MainWindow window;
  tessaly::InstallDesktop(&window);
  if (!window.Create(show)) return 1;
  window.RunUntilClosed();

  // Closing the window ends the program with code 0 even while a run is working: the
  // run is stopped (its transfers end, its temporary files go) and waited for, and
  // only then is anything torn down.
  window.StopRun();
  tessaly::InstallDesktop(nullptr);
  // The exit routine: the one process-wide value the program releases.
  tessaly::SetCookiePageAddress({});
  return 0;
}
