/*
 * Builds and runs windows from a ui::WindowDef table: it registers one window class, creates the
 * frame and its child controls from the definition, scales them to the screen's DPI and turns
 * Win32 messages into calls of the virtual hooks (OnCreated, OnAction, OnEdited, OnTimer,
 * OnCloseAsked, OnDestroyed, OnAppMessage). The window procedure finds its object through the
 * pointer stored in GWLP_USERDATA at WM_NCCREATE and clears it at WM_NCDESTROY, so window_ is null
 * once the window is gone. RunModal, RunMessageLoop and DispatchPending all pass their messages
 * through Dispatch, which gives the program's windows dialog keyboard handling with its own rules
 * for Tab, Enter, Space and Esc. Each window owns its fonts and icons, remakes them on every DPI
 * change and frees them in its destructor.
 */
#include "app/win32/table_window.h"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <string>

#include <commctrl.h>

#include "app/win32/resource_ids.h"
#include "app/win32/screen.h"
#include "app/win32/window_text.h"
#include "base/wide_text.h"

namespace tessaly::win32 {
namespace {

// A fixed frame with no sizing border or maximize box: Create and WM_DPICHANGED set its size from
// the definition's outer width and height every time.
constexpr DWORD kWindowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
// The text colour of every static control whose definition has kRedText, set in WM_CTLCOLORSTATIC.
constexpr COLORREF kLinkColour = RGB(0xFF, 0x00, 0x00);

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

// The null check comes first because a thread message has no window, and so Dispatch finds no root
// for it.
bool IsTableWindow(HWND window) {
  wchar_t name[64];
  return window != nullptr && GetClassNameW(window, name, 64) > 0 &&
         std::wcscmp(name, kWindowClass) == 0;
}

// Compared case-insensitively, since the controls are created with the class spelled "EDIT".
bool IsMultiLineEdit(HWND window) {
  wchar_t name[16];
  return GetClassNameW(window, name, 16) > 0 && _wcsicmp(name, L"Edit") == 0 &&
         (GetWindowLongW(window, GWL_STYLE) & ES_MULTILINE) != 0;
}

// A link label: static text that reports presses and that Tab reaches.
bool IsLink(HWND window) {
  wchar_t name[16];
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  return GetClassNameW(window, name, 16) > 0 && _wcsicmp(name, L"Static") == 0 &&
         (style & WS_TABSTOP) != 0 && (style & SS_NOTIFY) != 0;
}

// Dialog keys (Tab between controls) in the program's windows, plain dispatch elsewhere.
// A multi-line edit box takes Tab as a character, which would trap the keyboard in
// the link box and the cookie editor: there Tab and Shift+Tab move on as elsewhere.
// Enter or Space on a link that has the keyboard opens it, as a press does.
void Dispatch(MSG& message) {
  // Keys are judged by the top-level window, so a key typed in any child control counts for the
  // program's window that holds it.
  const HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  if (IsTableWindow(root) && message.message == WM_KEYDOWN && message.wParam == VK_TAB &&
      IsMultiLineEdit(message.hwnd)) {
    // GetKeyState is negative while Shift is held down, and then the focus moves backwards.
    const bool back = GetKeyState(VK_SHIFT) < 0;
    // Returning in every case, even when there is no next item, keeps the edit box from ever
    // receiving the Tab character.
    if (HWND next = GetNextDlgTabItem(root, message.hwnd, back ? TRUE : FALSE)) SetFocus(next);
    return;
  }
  if (IsTableWindow(root) && message.message == WM_KEYDOWN &&
      (message.wParam == VK_RETURN || message.wParam == VK_SPACE) && IsLink(message.hwnd)) {
    // Held down, the key repeats; the link opens once.
    if ((message.lParam & (1L << 30)) == 0) {
      // Bit 30 of lParam is set when the key was already down, so only the first press sends this;
      // it is the same STN_CLICKED a mouse press gives, so Command runs the link's action.
      SendMessageW(root, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(message.hwnd), STN_CLICKED),
                   reinterpret_cast<LPARAM>(message.hwnd));
    }
    return;
  }
  // The Esc character has the same code as VK_ESCAPE, so the key press and the character it makes
  // are both caught here.
  if (IsTableWindow(root) && (message.message == WM_KEYDOWN || message.message == WM_CHAR) &&
      message.wParam == VK_ESCAPE) {
    // Never handed on: a multi-line edit box closes its window on Esc by itself, which
    // in the link box threw away every pasted link at once. A dialog goes as its close
    // button would make it go.
    const auto* window =
        reinterpret_cast<const TableWindow*>(GetWindowLongPtrW(root, GWLP_USERDATA));
    // The object pointer is the one Procedure stored at WM_NCCREATE; the close is posted so that
    // it runs from the loop after this dispatch has returned.
    if (message.message == WM_KEYDOWN && window != nullptr && window->EscapeCloses()) {
      PostMessageW(root, WM_CLOSE, 0, 0);
    }
    return;
  }
  // IsDialogMessageW dispatches the messages it handles itself (Tab, arrows, default button), so
  // only the rest are translated and dispatched below.
  if (IsTableWindow(root) && IsDialogMessageW(root, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

// Whether a font family of that name is installed: the callback runs only for a match, sets the
// flag and returns 0 to stop at the first one.
bool FaceInstalled(const std::wstring& face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  // At most LF_FACESIZE - 1 characters are copied, so the zeroed last character stays the
  // terminator of a long name.
  wcsncpy(wanted.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  bool found = false;
  // Without a screen DC the face counts as missing, and CreateYaHei then uses the regular family.
  const HDC screen = GetDC(nullptr);
  if (screen == nullptr) return false;
  EnumFontFamiliesExW(
      screen, &wanted,
      [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found_flag) -> int {
        *reinterpret_cast<bool*>(found_flag) = true;
        return 0;
      },
      reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

HFONT CreateYaHei(ui::FontStyle style, UINT dpi) {
  // Both names are worked out once per process, on the first call, so the font enumeration runs
  // only once.
  static const std::wstring family = Utf8ToWide(ui::kYaHeiFamily);
  // Windows before 8.1 has no Light face: the regular one stands in for it.
  static const std::wstring light = [] {
    const std::wstring face = Utf8ToWide(ui::kYaHeiLightFace);
    return FaceInstalled(face) ? face : family;
  }();
  const std::wstring& face = style == ui::FontStyle::kYaHeiLight ? light : family;
  // A negative height asks for the character height in pixels rather than the cell height.
  return CreateFontW(-Scaled(ui::kYaHeiPixelHeight, dpi), 0, 0, 0, ui::WeightOf(style), FALSE,
                     FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
}

// With an explicit size, LoadImageW picks the resource's image nearest that size; a failed load
// gives null, which the destructor and ApplyDpi skip.
HICON LoadIconSized(int id, int side) {
  return static_cast<HICON>(
      LoadImageW(Instance(), MAKEINTRESOURCEW(id), IMAGE_ICON, side, side, LR_DEFAULTCOLOR));
}

// Returns the style and hands back the window class and the extended style through the two
// references.
DWORD ControlStyle(const ui::ControlDef& control, const wchar_t*& window_class, DWORD& extended) {
  DWORD style = WS_CHILD | WS_VISIBLE;
  extended = 0;
  const bool pressable = control.action != ui::Action::kNone || control.Has(ui::kHandCursor);
  switch (control.kind) {
    case ui::ControlKind::kLabel:
      window_class = L"STATIC";
      // A static control without SS_NOTIFY is transparent to the mouse: it would neither report
      // presses nor get the hand cursor through WM_SETCURSOR, so a label gets it when it has an
      // action or kHandCursor.
      style |= SS_LEFT | SS_NOPREFIX | (pressable ? SS_NOTIFY : 0);
      break;
    case ui::ControlKind::kLinkLabel:
      // The keyboard reaches a link too: Tab onto it, Enter or Space opens it.
      window_class = L"STATIC";
      style |= SS_LEFT | SS_NOPREFIX | SS_NOTIFY | WS_TABSTOP;
      break;
    case ui::ControlKind::kPictureBox:
      window_class = L"STATIC";
      // Owner-drawn, so the parent paints it in WM_DRAWITEM.
      style |= SS_OWNERDRAW | (pressable ? SS_NOTIFY : 0);
      break;
    case ui::ControlKind::kButton:
      window_class = L"BUTTON";
      style |= BS_PUSHBUTTON | WS_TABSTOP;
      break;
    case ui::ControlKind::kCheckBox:
      window_class = L"BUTTON";
      style |= BS_AUTOCHECKBOX | WS_TABSTOP;
      break;
    case ui::ControlKind::kEditBox:
      window_class = L"EDIT";
      extended = WS_EX_CLIENTEDGE;
      style |= ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP;
      break;
    case ui::ControlKind::kMultiLineEditBox:
      window_class = L"EDIT";
      extended = WS_EX_CLIENTEDGE;
      style |= ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL | WS_TABSTOP;
      // Without ES_AUTOHSCROLL and a horizontal scroll bar the edit control breaks lines.
      if (!control.Has(ui::kWordWrap)) style |= ES_AUTOHSCROLL;
      if (control.Has(ui::kHorizontalScrollBar)) style |= WS_HSCROLL;
      if (control.Has(ui::kVerticalScrollBar)) style |= WS_VSCROLL;
      // With ES_WANTRETURN, Enter puts a line break in the box instead of being taken by
      // IsDialogMessageW as a press of the default button.
      if (control.Has(ui::kEnterNewLine)) style |= ES_WANTRETURN;
      break;
  }
  return style;
}

// The window to compare with and the corner to look at; found is the answer.
struct SameWindowSearch {
  HWND window;
  POINT corner;
  bool found = false;
};

BOOL CALLBACK FindSameWindowAt(HWND other, LPARAM context) {
  auto& search = *reinterpret_cast<SameWindowSearch*>(context);
  DWORD process = 0;
  GetWindowThreadProcessId(other, &process);
  // The window itself, other processes' windows and hidden ones are passed over.
  if (other == search.window || process != GetCurrentProcessId() || !IsWindowVisible(other)) {
    return TRUE;
  }
  wchar_t window_class[64] = {};
  GetClassNameW(other, window_class, 64);
  RECT rect{};
  GetWindowRect(other, &rect);
  search.found = std::wstring_view(window_class) == kWindowClass &&
                 WindowText(other) == WindowText(search.window) && rect.left == search.corner.x &&
                 rect.top == search.corner.y;
  // FALSE ends the enumeration at the first match, so found is left true only when one was seen.
  return search.found ? FALSE : TRUE;
}

// Whether another window of the program with the same title has its corner there.
bool SameWindowAt(HWND window, POINT corner) {
  SameWindowSearch search{window, corner};
  // EnumWindows lists only top-level windows, which is what the program's windows are.
  EnumWindows(FindSameWindowAt, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

TableWindow::TableWindow(const ui::WindowDef& definition) : definition_(definition) {}

// The static initializer runs once per process; a failed registration stays cached as 0, and every
// later Create then fails.
bool TableWindow::RegisterWindowClass() {
  static const ATOM atom = [] {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = &TableWindow::Procedure;
    window_class.hInstance = Instance();
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = kWindowClass;
    // The class icon has the system's default size; ApplyDpi later sets each window's own icons,
    // sized for its DPI, with WM_SETICON.
    window_class.hIcon = static_cast<HICON>(LoadImageW(
        Instance(), MAKEINTRESOURCEW(TESSALY_PROGRAM_ICON), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    return RegisterClassExW(&window_class);
  }();
  return atom != 0;
}

TableWindow::~TableWindow() {
  // The window goes before its fonts and icons, so no control is left holding a deleted font.
  if (window_ != nullptr) DestroyWindow(window_);
  for (HFONT& font : fonts_) {
    if (font) DeleteObject(font);
  }
  for (HFONT& font : underlined_) {
    if (font) DeleteObject(font);
  }
  for (HICON icon : {help_picture_, big_icon_, small_icon_}) {
    if (icon) DestroyIcon(icon);
  }
}

bool TableWindow::Create(int show, HWND owner) {
  // A TableWindow makes one window at most: a second Create fails while the first window exists.
  if (window_ != nullptr || !RegisterWindowClass()) return false;
  // The window is made at the work area's top-left with the unscaled size and is moved and resized
  // below once its DPI is known.
  const RECT area = PrimaryWorkArea();
  const HMENU menu = CreateMenuBar();
  // Made on the primary screen first, so that its DPI is the one to scale by.
  const HWND window = CreateWindowExW(0, kWindowClass, Utf8ToWide(definition_.title).c_str(),
                                      kWindowStyle, area.left, area.top, definition_.outerWidth,
                                      definition_.outerHeight, owner, menu, Instance(), this);
  if (window == nullptr) {
    // The menu bar belongs to a window only once that window exists, so here it must be destroyed
    // by hand.
    if (menu) DestroyMenu(menu);
    return false;
  }
  // Procedure has already set window_ during WM_NCCREATE, so the controls and DPI below refer to
  // the new window.
  CreateControls();
  ApplyDpi(DpiOf(window_));

  const int width = Scaled(definition_.outerWidth, dpi_);
  const int height = Scaled(definition_.outerHeight, dpi_);
  // Centred in the work area; max(0) keeps the corner inside the area for a window larger than it.
  // With a work area 1920 wide from 0 and a window 800 wide, the corner's x is (1920 - 800) / 2 =
  // 560.
  POINT corner{area.left + std::max(0L, (area.right - area.left - width) / 2),
               area.top + std::max(0L, (area.bottom - area.top - height) / 2)};
  // A second window of the same kind (a second run's wall while the first settings
  // window is still open) steps down and right off the first, so that closing one
  // visibly leaves the other.
  const int step = SystemMetric(SM_CYCAPTION, dpi_) + SystemMetric(SM_CYFRAME, dpi_);
  // Each step moves the corner down and right by one caption plus frame height, until no visible
  // window of this process with the same class and title sits there.
  while (SameWindowAt(window_, corner)) {
    corner.x += step;
    corner.y += step;
  }
  SetWindowPos(window_, nullptr, corner.x, corner.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);

  // OnCreated runs once the controls exist and are placed but before the window is shown, so a
  // subclass can fill its controls there.
  OnCreated();
  ShowWindow(window_, show);
  UpdateWindow(window_);
  SetForegroundWindow(window_);
  return true;
}

// Control i gets the ID kControlIdBase + i, and controls_ runs parallel to the definition's
// controls, so an ID or handle leads back to its definition.
void TableWindow::CreateControls() {
  const std::span<const ui::ControlDef> controls = definition_.controls;
  controls_.assign(controls.size(), nullptr);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const ui::ControlDef& control = controls[i];
    const wchar_t* window_class = L"STATIC";
    DWORD extended = 0;
    const DWORD style = ControlStyle(control, window_class, extended);
    // Made with no size; ApplyDpi places and sizes every control.
    const HWND handle = CreateWindowExW(
        extended, window_class, Utf8ToWide(control.caption).c_str(), style, 0, 0, 0, 0, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kControlIdBase + i)), Instance(), nullptr);
    controls_[i] = handle;
    // A control that could not be made stays null in controls_, and every later lookup skips it.
    if (handle == nullptr) continue;
    if (control.kind == ui::ControlKind::kLinkLabel) {
      // The subclass gets this object's pointer, so that LinkProcedure can underline the link
      // while it has the keyboard.
      SetWindowSubclass(handle, &TableWindow::LinkProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
    }
    // An edit control takes 32 K characters from the keyboard or a paste; a seller pastes
    // thousands of links, or a cookie value of any length.
    if (control.Has(ui::kUnlimitedText)) SendMessageW(handle, EM_SETLIMITTEXT, 0, 0);
    if (control.Has(ui::kTickedAtStart)) SendMessageW(handle, BM_SETCHECK, BST_CHECKED, 0);
    const bool edit = control.kind == ui::ControlKind::kEditBox ||
                      control.kind == ui::ControlKind::kMultiLineEditBox;
    // The first edit box in definition order is where the keyboard goes when the window is first
    // activated.
    if (edit && focus_ == nullptr) focus_ = handle;
  }
}

// Returns null when the definition has no menus. Each item's ID is kMenuCommandBase plus its
// action's value, which Command turns back into the action.
HMENU TableWindow::CreateMenuBar() const {
  if (definition_.menus.empty()) return nullptr;
  const HMENU bar = CreateMenu();
  if (bar == nullptr) return nullptr;
  // A menu defined as not visible is left out, with all its items.
  for (const ui::MenuDef& menu : definition_.menus) {
    if (!menu.visible) continue;
    const HMENU popup = CreatePopupMenu();
    // A menu whose popup cannot be made is left out.
    if (popup == nullptr) continue;
    for (const ui::MenuItemDef& item : menu.items) {
      if (!item.visible) continue;
      AppendMenuW(popup, MF_STRING, kMenuCommandBase + static_cast<int>(item.action),
                  Utf8ToWide(item.caption).c_str());
    }
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), Utf8ToWide(menu.caption).c_str());
  }
  return bar;
}

void TableWindow::ApplyDpi(UINT dpi) {
  dpi_ = dpi;
  // The old fonts of both arrays are kept until every control has been given its new font, so no
  // control ever refers to a deleted font.
  HFONT old_fonts[8];
  std::copy(std::begin(fonts_), std::end(fonts_), std::begin(old_fonts));
  std::copy(std::begin(underlined_), std::end(underlined_), std::begin(old_fonts) + 4);
  // The default slot holds the system message font; the three YaHei slots hold fonts made by
  // CreateYaHei.
  fonts_[static_cast<int>(ui::FontStyle::kDefault)] = CreateMessageFont(dpi);
  for (ui::FontStyle style :
       {ui::FontStyle::kYaHei, ui::FontStyle::kYaHeiBold, ui::FontStyle::kYaHeiLight}) {
    fonts_[static_cast<int>(style)] = CreateYaHei(style, dpi);
  }
  // Each underlined font is a copy of the plain one in the same slot with underlining on, or null
  // when the plain one is missing.
  for (int i = 0; i < 4; ++i) {
    LOGFONTW font{};
    underlined_[i] = nullptr;
    if (fonts_[i] == nullptr || GetObjectW(fonts_[i], sizeof font, &font) == 0) continue;
    font.lfUnderline = TRUE;
    underlined_[i] = CreateFontIndirectW(&font);
  }
  // The link that has the keyboard right now keeps its underline at the new size.
  const HWND focus = GetFocus();

  const std::span<const ui::ControlDef> controls = definition_.controls;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls_[i] == nullptr) continue;
    // ControlArea gives the place in unscaled units, which are scaled to this DPI here.
    const ui::Rect place = ui::ControlArea(controls, i);
    MoveWindow(controls_[i], Scaled(place.left, dpi), Scaled(place.top, dpi),
               Scaled(place.width, dpi), Scaled(place.height, dpi), TRUE);
    const int style = static_cast<int>(controls[i].font);
    const bool underlined = controls_[i] == focus && underlined_[style] != nullptr &&
                            controls[i].kind == ui::ControlKind::kLinkLabel;
    SendMessageW(controls_[i], WM_SETFONT,
                 reinterpret_cast<WPARAM>(underlined ? underlined_[style] : fonts_[style]), TRUE);
  }
  for (HFONT font : old_fonts) {
    if (font) DeleteObject(font);
  }

  for (HICON icon : {help_picture_, big_icon_, small_icon_}) {
    if (icon) DestroyIcon(icon);
  }
  // Every icon is loaded again at the sizes for the new DPI: the help picture at 16 units, the
  // window icons at the system's icon sizes.
  help_picture_ = LoadIconSized(TESSALY_HELP_ICON, Scaled(16, dpi));
  big_icon_ = LoadIconSized(TESSALY_PROGRAM_ICON, SystemMetric(SM_CXICON, dpi));
  small_icon_ = LoadIconSized(TESSALY_PROGRAM_ICON, SystemMetric(SM_CXSMICON, dpi));
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_icon_));
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon_));
}

// Only a reference to an element of this window's own definition array is found, through its
// offset in the array; any other ControlDef, even an equal one, gives null.
HWND TableWindow::ControlWindow(const ui::ControlDef& control) const {
  const std::span<const ui::ControlDef> controls = definition_.controls;
  if (controls.empty() || &control < controls.data() ||
      &control >= controls.data() + controls.size()) {
    return nullptr;
  }
  const auto index = static_cast<std::size_t>(&control - controls.data());
  return index < controls_.size() ? controls_[index] : nullptr;
}

// ControlIndex gives a negative index for a name it does not know, and that gives null.
HWND TableWindow::ControlWindow(std::string_view name) const {
  const int index = ui::ControlIndex(definition_.id, name);
  return index >= 0 && static_cast<std::size_t>(index) < controls_.size()
             ? controls_[static_cast<std::size_t>(index)]
             : nullptr;
}

// A linear search; a null handle never matches, so controls that failed to be made map to nothing.
const ui::ControlDef* TableWindow::DefinitionOf(HWND control) const {
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    if (controls_[i] == control && control != nullptr) return &definition_.controls[i];
  }
  return nullptr;
}

void TableWindow::ShowLinkFocus(HWND link, bool focused) {
  const ui::ControlDef* control = DefinitionOf(link);
  if (control == nullptr) return;
  const int style = static_cast<int>(control->font);
  // Falls back to the plain font when the underlined one could not be made.
  const HFONT font = focused && underlined_[style] ? underlined_[style] : fonts_[style];
  SendMessageW(link, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

// self is the TableWindow given to SetWindowSubclass. Every message goes on to DefSubclassProc, so
// the link's own handling stays as it is.
LRESULT CALLBACK TableWindow::LinkProcedure(HWND link, UINT message, WPARAM wparam, LPARAM lparam,
                                            UINT_PTR, DWORD_PTR self) {
  switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      reinterpret_cast<TableWindow*>(self)->ShowLinkFocus(link, message == WM_SETFOCUS);
      break;
    case WM_NCDESTROY:
      // The subclass is removed as the link is destroyed, so it never runs for a dead control.
      RemoveWindowSubclass(link, &TableWindow::LinkProcedure, 0);
      break;
    default:
      break;
  }
  return DefSubclassProc(link, message, wparam, lparam);
}

// Runs this window as modal: the thread's other windows are disabled until it is gone, which the
// loop sees as window_ turning null at WM_NCDESTROY.
void TableWindow::RunModal() {
  if (window_ == nullptr) return;
  BlockThreadWindows();
  MSG message;
  while (window_ != nullptr) {
    // GetMessageW returns -1 on failure, which ends the loop.
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == -1) break;
    // WM_QUIT is posted again so that the outer loop ends too, and the window is then destroyed
    // below.
    if (got == 0) {
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    Dispatch(message);
  }
  ReleaseBlockedWindows();
  if (window_ != nullptr) DestroyWindow(window_);
}

// Only windows that were visible and enabled are disabled and recorded, so ReleaseBlockedWindows
// enables again just those and leaves windows disabled by others alone.
void TableWindow::BlockThreadWindows() {
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND other, LPARAM self_pointer) -> BOOL {
        auto* self = reinterpret_cast<TableWindow*>(self_pointer);
        if (other != self->window_ && IsWindowVisible(other) && IsWindowEnabled(other)) {
          EnableWindow(other, FALSE);
          self->blocked_.push_back(other);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(this));
}

void TableWindow::ReleaseBlockedWindows() {
  for (HWND other : blocked_) {
    // A blocked window may have been destroyed in the meantime.
    if (IsWindow(other)) EnableWindow(other, TRUE);
  }
  blocked_.clear();
}

// Messages sent before WM_NCCREATE find no pointer and go to DefWindowProcW. The pointer comes
// from lpCreateParams, which is the this passed to CreateWindowExW in Create.
LRESULT CALLBACK TableWindow::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<TableWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<TableWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  // The pointer is cleared before the default handling, so no later message reaches the object,
  // and window_ turns null for RunModal and the destructor.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    return DefWindowProcW(window, message, wparam, lparam);
  }
  return self->HandleMessage(message, wparam, lparam);
}

LRESULT TableWindow::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      Command(LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam));
      return 0;

    case WM_CTLCOLORSTATIC: {
      const auto dc = reinterpret_cast<HDC>(wparam);
      const ui::ControlDef* control = DefinitionOf(reinterpret_cast<HWND>(lparam));
      if (control != nullptr && control->Has(ui::kRedText)) SetTextColor(dc, kLinkColour);
      // Every static control gets the button-face background of the window class; the system brush
      // is not to be deleted.
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }

    case WM_SETCURSOR: {
      const ui::ControlDef* control = DefinitionOf(reinterpret_cast<HWND>(wparam));
      // Only over the control's client area (the hit-test code is in lparam's low word); returning
      // TRUE keeps the default handling from setting the arrow again.
      if (control != nullptr && control->Has(ui::kHandCursor) && LOWORD(lparam) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    }

    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      // Every owner-drawn static control shows the help icon, stretched to fill its rectangle.
      if (item->CtlType != ODT_STATIC) break;
      FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
      if (help_picture_ != nullptr) {
        DrawIconEx(item->hDC, item->rcItem.left, item->rcItem.top, help_picture_,
                   item->rcItem.right - item->rcItem.left, item->rcItem.bottom - item->rcItem.top,
                   0, nullptr, DI_NORMAL);
      }
      return TRUE;
    }

    case WM_ACTIVATE:
      // Tab moves between controls as in a dialog; the focus comes back to where it was.
      if (LOWORD(wparam) == WA_INACTIVE) {
        // On deactivation the child that has the keyboard is remembered.
        const HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window_, focus)) focus_ = focus;
      } else if (focus_ != nullptr && IsWindow(focus_) && IsWindowEnabled(focus_)) {
        // Returning 0 keeps the default handling from moving the keyboard elsewhere after it has
        // been put back.
        SetFocus(focus_);
        return 0;
      }
      break;

    case WM_DPICHANGED: {
      // The high word is the new vertical DPI. The suggested rectangle gives only the position:
      // the size comes again from the definition.
      ApplyDpi(HIWORD(wparam));
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                   Scaled(definition_.outerWidth, dpi_), Scaled(definition_.outerHeight, dpi_),
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }

    case WM_TIMER:
      OnTimer(wparam);
      return 0;

    case WM_CLOSE:
      // When OnCloseAsked says no, the window stays open.
      if (!OnCloseAsked()) return 0;
      // The windows this one held back take input again before it goes, so that the
      // system hands the activation back to them.
      ReleaseBlockedWindows();
      DestroyWindow(window_);
      return 0;

    case WM_DESTROY:
      OnDestroyed();
      return 0;

    default:
      // WM_APP through 0xBFFF is the range for the program's own messages, handed to OnAppMessage.
      if (message >= WM_APP && message <= 0xBFFF) return OnAppMessage(message, wparam, lparam);
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

void TableWindow::Command(int id, int code, HWND control) {
  // No control: a menu item or a command sent by the system.
  if (control == nullptr) {
    // A menu item (code 0); Enter and Escape in a single-line box arrive here as IDOK and
    // IDCANCEL and do nothing.
    if (code != 0 || id < kMenuCommandBase) return;
    // Menu IDs are kMenuCommandBase plus the action's value; an action is run only when it is an
    // item of this window's menus.
    const auto action = static_cast<ui::Action>(id - kMenuCommandBase);
    if (ui::FindMenuItem(definition_.id, action) != nullptr) OnAction(action);
    return;
  }
  const ui::ControlDef* definition = DefinitionOf(control);
  if (definition == nullptr) return;
  // EN_CHANGE is reported before the action check, so edit boxes with no action report their
  // changes too.
  if (code == EN_CHANGE && (definition->kind == ui::ControlKind::kEditBox ||
                            definition->kind == ui::ControlKind::kMultiLineEditBox)) {
    OnEdited(*definition);
    return;
  }
  // Presses of a control with no action are ignored.
  if (definition->action == ui::Action::kNone) return;
  switch (definition->kind) {
    case ui::ControlKind::kButton:
      if (code == BN_CLICKED) OnAction(definition->action);
      break;
    case ui::ControlKind::kLabel:
    case ui::ControlKind::kLinkLabel:
    case ui::ControlKind::kPictureBox:
      // Each press counts, the second of a double click too.
      if (code == STN_CLICKED || code == STN_DBLCLK) OnAction(definition->action);
      break;
    default:
      break;
  }
}

// Runs the thread's messages until WM_QUIT or, when until is not null, until that window no longer
// exists. Returns the quit code, or 1 when GetMessageW fails.
int RunMessageLoop(HWND until) {
  MSG message{};
  BOOL got;
  // A box's own loop that ran when the window went may have taken the quit message.
  while (until == nullptr || IsWindow(until)) {
    got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) break;
    if (got == -1) return 1;
    Dispatch(message);
  }
  return static_cast<int>(message.wParam);
}

// Handles the messages already waiting, without waiting for more.
void DispatchPending() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // WM_QUIT is posted again and processing stops, so that the loop that owns the thread still
    // sees it and ends.
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    Dispatch(message);
  }
}

}  // namespace tessaly::win32
