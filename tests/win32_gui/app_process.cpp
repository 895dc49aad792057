/*
 * Starts a copy of the app as its own process and drives it from outside, through window messages.
 * AppProcess copies the program named by an environment variable into a folder, launches it there
 * and keeps its handle and process id. Windows() lists the visible top-level windows owned by that
 * id, and FindWindowTitled re-reads that list through WaitUntil, comparing the text from TextOf
 * and the class from ClassOf. The destructor ends the process if it is still running.
 * SaveScreenshot copies the window's area of the screen into a BMP file, only when a shots folder
 * is set.
 */
#include "app_process.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "base/wide_text.h"

namespace tessaly::gui_testing {

// The condition is checked before the deadline, so even a zero limit checks it once, and it is
// checked again after each 50 ms sleep.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::wstring TextOf(HWND window) {
  DWORD_PTR length = 0;
  // A hung or failing window yields empty text after at most 5 s instead of blocking the test.
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) {
    return {};
  }
  // One more character leaves room for the terminator that WM_GETTEXT writes. The count it returns
  // excludes that terminator, so a length of 5 gives a buffer of 6 that is resized back to 5.
  std::wstring text(length + 1, L'\0');
  DWORD_PTR got = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, 5000, &got);
  text.resize(got);
  return text;
}

void SetTextOf(HWND window, std::wstring_view text) {
  // A string_view need not end in a terminator, and WM_SETTEXT reads up to one, so the text is
  // copied into a string that has one.
  const std::wstring terminated(text);
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(terminated.c_str()),
                      SMTO_ABORTIFHUNG, 20000, &ignored);
}

SIZE OuterSize(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

RECT PlaceInParent(HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  // Treats the RECT as two POINTs and turns screen coordinates into coordinates in the parent's
  // client area.
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

namespace {

std::wstring Environment(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  return value != nullptr ? value : L"";
}

struct Search {
  DWORD process_id;
  std::vector<HWND> found;
};

// Returns TRUE every time, so enumeration goes on over every top-level window.
BOOL CALLBACK Collect(HWND window, LPARAM context) {
  auto& search = *reinterpret_cast<Search*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search.process_id && IsWindowVisible(window)) search.found.push_back(window);
  return TRUE;
}

}  // namespace

AppProcess::AppProcess(const std::wstring& folder, const wchar_t* program_variable) {
  const std::wstring source = Environment(program_variable);
  const std::wstring program = folder + L"\\tessaly.exe";
  // An existing tessaly.exe is overwritten. If the variable is empty or the copy fails, process_
  // stays null and Started() is false.
  if (source.empty() || !CopyFileW(source.c_str(), program.c_str(), FALSE)) return;
  // The path is quoted because it may contain spaces. CreateProcessW may write into the command
  // buffer, so it gets a mutable string.
  std::wstring command = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.c_str(), &startup, &started)) {
    return;
  }
  CloseHandle(started.hThread);
  process_ = started.hProcess;
  process_id_ = started.dwProcessId;
  // Waits up to 20 s for the app to reach its message loop before its windows are searched for.
  WaitForInputIdle(process_, 20000);
}

AppProcess::~AppProcess() {
  if (process_ == nullptr) return;
  // A zero wait only polls. A process that is still running is ended with code 99, and the
  // destructor then waits up to 5 s for it to go.
  if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_, 99);
    WaitForSingleObject(process_, 5000);
  }
  CloseHandle(process_);
}

std::vector<HWND> AppProcess::Windows() const {
  Search search{process_id_, {}};
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND AppProcess::FindWindowTitled(std::wstring_view title, std::wstring_view window_class,
                                  std::chrono::milliseconds limit) const {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        for (HWND window : Windows()) {
          if (TextOf(window) == title &&
              (window_class.empty() || ClassOf(window) == window_class)) {
            found = window;
            return true;
          }
        }
        return false;
      },
      limit);
  return found;
}

long AppProcess::WaitForExit(std::chrono::milliseconds limit) {
  // Any result other than the process ending, timeout or failure, gives -1.
  if (WaitForSingleObject(process_, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  return static_cast<long>(code);
}

void SaveScreenshot(HWND window, const std::string& name) {
  const std::wstring folder = Environment(L"TESSALY_GUI_SHOTS");
  if (folder.empty()) return;
  // The window in front and painted, so that the screen shows it whole.
  SetForegroundWindow(window);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  RECT rect{};
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up, as BMP files store rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  // Copies from the screen, so whatever covers the window appears in the picture too.
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  // Makes sure GDI has finished drawing into the bitmap before its bits are read.
  GdiFlush();
  // BMP rows are padded to 4 bytes: a width of 101 gives 303 bytes, rounded up to 304.
  const DWORD stride = ((static_cast<DWORD>(width) * 3 + 3) / 4) * 4;
  const DWORD image_size = stride * static_cast<DWORD>(height);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  // Pixels follow the 14-byte file header and 40-byte info header directly; a 24-bit image has no
  // colour table.
  file.bfOffBits = sizeof file + sizeof info.bmiHeader;
  file.bfSize = file.bfOffBits + image_size;
  info.bmiHeader.biSizeImage = image_size;
  std::ofstream out(std::filesystem::path(folder + L"\\" + Utf8ToWide(name) + L".bmp"),
                    std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
  out.write(static_cast<const char*>(bits), image_size);
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

}  // namespace tessaly::gui_testing
