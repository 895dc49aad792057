// The Windows app driven as a user would, with window messages from another
// process: its windows against the window table, a collection typed into the link
// box, the cookie editor, the wall and the version gate.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/win32/table_window.h"
#include "app/window_table.h"
#include "app_process.h"
#include "base/wide_text.h"
#include "config/hosts.h"
#include "support/fixture_marketplace.h"
#include "support/notepad_files.h"
#include "support/product_factory.h"
#include "support/temp_dir.h"
#include "support/wine.h"

namespace tessaly::gui_testing {
namespace {

using namespace std::chrono_literals;
using testing::FixtureMarketplace;
using testing::FixtureProduct;
using testing::MakeProduct;
namespace ui = tessaly::ui;
namespace fs = std::filesystem;

// The program's own numbering of its windows' parts.
using win32::kControlIdBase;
using win32::kMenuCommandBase;
using win32::kWindowClass;
constexpr wchar_t kDialogClass[] = L"#32770";  // message boxes
constexpr int kMessageTextId = 0xFFFF;         // a message box's text

const std::wstring kFinished = L"下载完毕,点击查看！";
// Megabytes of text copied from a seller's notes.
constexpr std::size_t kBigPasteCharacters = 4u << 20;

HWND Control(HWND window, const ui::WindowDef& definition, std::string_view name) {
  return GetDlgItem(window, kControlIdBase + ui::ControlIndex(definition.id, name));
}

void Choose(HWND window, ui::Action action) {
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(kMenuCommandBase + static_cast<int>(action), 0), 0);
}

void Click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

// What Windows calls each kind of control.
std::wstring ClassFor(ui::ControlKind kind) {
  switch (kind) {
    case ui::ControlKind::kButton:
    case ui::ControlKind::kCheckBox:
      return L"Button";
    case ui::ControlKind::kEditBox:
    case ui::ControlKind::kMultiLineEditBox:
      return L"Edit";
    default:
      return L"Static";
  }
}

FixtureProduct Product(const std::string& id, const std::string& title) {
  return MakeProduct(
      id, {.title = title, .price = "9.90", .gallery = 2, .description = 1, .options = {"红色"}});
}

std::wstring Link(const std::string& id) { return Utf8ToWide(FixtureMarketplace::ProductLink(id)); }

// Puts the text on the clipboard and pastes it into the edit box, as a user does.
bool Paste(HWND edit, const std::wstring& text) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  auto* copy = static_cast<wchar_t*>(GlobalLock(memory));
  std::copy(text.c_str(), text.c_str() + text.size() + 1, copy);
  GlobalUnlock(memory);
  const bool placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  CloseClipboard();
  DWORD_PTR ignored = 0;
  return placed && SendMessageTimeoutW(edit, WM_PASTE, 0, 0, SMTO_ABORTIFHUNG, 60000, &ignored);
}

// The addresses the app asked the shell to open in a browser, one a line
// (TESSALY_GUI_OPENED, written by scripts/wine-gui-run).
std::string OpenedInBrowser() {
  const wchar_t* file = _wgetenv(L"TESSALY_GUI_OPENED");
  if (file == nullptr) return "<not recorded>";
  std::ifstream in{std::filesystem::path(file)};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text with its %XX escapes decoded, as a browser reads an address.
std::string PercentDecoded(const std::string& text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() &&
        std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

LRESULT TextLength(HWND window) {
  DWORD_PTR length = 0;
  SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 20000, &length);
  return static_cast<LRESULT>(length);
}

class GuiTest : public ::testing::Test {
 protected:
  GuiTest() : seams_(marketplace_) {
    // The driver reads places in the screen's own pixels, as the app draws them.
    SetProcessDPIAware();
    // Chinese characters and a space, as a seller's desktop folder may have.
    run_directory_ = Utf8ToWide(files_.path()) + L"\\运行 目录";
    CreateDirectoryW(run_directory_.c_str(), nullptr);
  }

  // Starts the app and waits for its main window.
  HWND Start(const wchar_t* program_variable = L"TESSALY_GUI_APP") {
    app_ = std::make_unique<AppProcess>(run_directory_, program_variable);
    if (!app_->Started()) return nullptr;
    return app_->FindWindowTitled(Utf8ToWide(ui::kMainWindow.title), kWindowClass);
  }

  // The app started on the link of a product whose page is the wall, 开始采集 pressed:
  // its main window and the settings window the run opened (nullptr where none came).
  struct AtTheWall {
    HWND main = nullptr;
    HWND settings = nullptr;
  };
  AtTheWall StartAtTheWall(const std::string& id) {
    FixtureProduct walled = Product(id, "被拦截");
    walled.wall = true;
    marketplace_.AddProduct(walled);
    AtTheWall at;
    at.main = Start();
    if (at.main == nullptr) return at;
    SetTextOf(Control(at.main, ui::kMainWindow, "编辑框1"), Link(id));
    Click(Control(at.main, ui::kMainWindow, "按钮1"));
    at.settings = app_->FindWindowTitled(Utf8ToWide(ui::kSettingsWindow.title), kWindowClass, 30s);
    return at;
  }

  // The message box of the app with this caption: its text, after pressing OK.
  std::wstring AnswerMessageBox(std::wstring_view caption) {
    const HWND box = app_->FindWindowTitled(caption, kDialogClass);
    if (box == nullptr) return L"<no message box>";
    const std::wstring text = TextOf(GetDlgItem(box, kMessageTextId));
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    WaitUntil([&] { return !IsWindow(box); });
    return text;
  }

  std::string RunFile(const std::string& relative) const {
    return testing::ReadNativeFile(files_.path() + "/运行 目录/" + relative);
  }

  FixtureMarketplace marketplace_;
  testing::MarketplaceSeams seams_;
  testing::TempDir files_;
  std::wstring run_directory_;
  std::unique_ptr<AppProcess> app_;
};

// The screen's dots per inch, as scripts/wine-gui-run set them up.
int ScreenDpi() {
  const wchar_t* dpi = _wgetenv(L"TESSALY_GUI_DPI");
  return dpi != nullptr && *dpi != L'\0' ? _wtoi(dpi) : 96;
}

// The table's pixels are those of a 96 DPI screen.
int Scaled(int pixels) { return MulDiv(pixels, ScreenDpi(), 96); }

// The window against its definition: outer size and places scaled by the DPI,
// frame, and each control of the right kind, caption and edit-box behaviour.
void ExpectAsDefined(HWND window, const ui::WindowDef& definition) {
  SCOPED_TRACE(std::string(definition.title) + " at " + std::to_string(ScreenDpi()) + " DPI");
  const SIZE size = OuterSize(window);
  EXPECT_EQ(size.cx, Scaled(definition.outerWidth));
  EXPECT_EQ(size.cy, Scaled(definition.outerHeight));
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
  for (std::size_t i = 0; i < definition.controls.size(); ++i) {
    const ui::ControlDef& control = definition.controls[i];
    SCOPED_TRACE(std::string(control.name));
    const HWND handle = Control(window, definition, control.name);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(ClassOf(handle), ClassFor(control.kind));
    const RECT place = PlaceInParent(handle);
    // The table's place; a tick box ends where the next one begins.
    const ui::Rect area = ui::ControlArea(definition.controls, i);
    EXPECT_EQ(area.left, control.place.left);
    EXPECT_EQ(area.top, control.place.top);
    EXPECT_EQ(place.left, Scaled(area.left));
    EXPECT_EQ(place.top, Scaled(area.top));
    EXPECT_EQ(place.right - place.left, Scaled(area.width));
    EXPECT_EQ(place.bottom - place.top, Scaled(area.height));
    if (control.kind != ui::ControlKind::kPictureBox) {
      EXPECT_EQ(WideToUtf8(TextOf(handle)), std::string(control.caption));
    }
    if (control.kind == ui::ControlKind::kCheckBox) {
      EXPECT_EQ(SendMessageW(handle, BM_GETCHECK, 0, 0), BST_CHECKED);
    }
    if (control.kind == ui::ControlKind::kMultiLineEditBox) {
      const LONG edit = GetWindowLongW(handle, GWL_STYLE);
      EXPECT_TRUE(edit & ES_MULTILINE);
      // An edit box breaks lines exactly when it does not scroll sideways by itself.
      EXPECT_EQ((edit & ES_AUTOHSCROLL) == 0, control.Has(ui::kWordWrap));
      EXPECT_EQ((edit & WS_HSCROLL) != 0, control.Has(ui::kHorizontalScrollBar));
      EXPECT_EQ((edit & WS_VSCROLL) != 0, control.Has(ui::kVerticalScrollBar));
      EXPECT_EQ((edit & ES_WANTRETURN) != 0, control.Has(ui::kEnterNewLine));
      if (control.Has(ui::kUnlimitedText)) {
        EXPECT_GT(static_cast<unsigned long>(SendMessageW(handle, EM_GETLIMITTEXT, 0, 0)),
                  1ul << 30);
      }
    }
  }
}

// Every window is where the table puts it, as big as it says at 96 DPI, with each
// control of the right kind, caption and place.
TEST_F(GuiTest, EveryWindowAndControlIsWhereTheTablePutsIt) {
  const HWND main = Start();
  ASSERT_NE(main, nullptr);
  ExpectAsDefined(main, ui::kMainWindow);

  Choose(main, ui::Action::kOpenSettingsWindow);
  const HWND settings = app_->FindWindowTitled(Utf8ToWide(ui::kSettingsWindow.title), kWindowClass);
  ASSERT_NE(settings, nullptr);
  ExpectAsDefined(settings, ui::kSettingsWindow);
  SaveScreenshot(settings, "settings-window");
  PostMessageW(settings, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(settings); }));

  Choose(main, ui::Action::kOpenAuthorWindow);
  const HWND author = app_->FindWindowTitled(Utf8ToWide(ui::kAuthorWindow.title), kWindowClass);
  ASSERT_NE(author, nullptr);
  ExpectAsDefined(author, ui::kAuthorWindow);
  SaveScreenshot(author, "author-window");
  PostMessageW(author, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(author); }));

  // The menu bar shows 设置 and 快捷 with their items; 关于 is not shown.
  const HMENU bar = GetMenu(main);
  ASSERT_NE(bar, nullptr);
  if (testing::RunningUnderWine()) {
    // Wine keeps a menu inside its own process; the screenshot shows the bar.
    std::printf("note: Wine cannot read another process's menu; its items are not checked\n");
    SaveScreenshot(main, "main-window");
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(app_->WaitForExit(10s), 0);
    return;
  }
  ASSERT_EQ(GetMenuItemCount(bar), 2);
  for (int i = 0; i < 2; ++i) {
    wchar_t caption[64] = {};
    GetMenuStringW(bar, static_cast<UINT>(i), caption, 64, MF_BYPOSITION);
    EXPECT_EQ(WideToUtf8(caption), std::string(ui::kMainMenus[i].caption));
    const HMENU popup = GetSubMenu(bar, i);
    ASSERT_EQ(GetMenuItemCount(popup), static_cast<int>(ui::kMainMenus[i].items.size()));
  }
  SaveScreenshot(main, "main-window");

  // Closing the main window ends the program with code 0.
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(app_->WaitForExit(10s), 0);
}

TEST_F(GuiTest, CollectsTheLinksTypedIntoTheLinkBox) {
  marketplace_.AddProduct(Product("710000000001", "夏季新款连衣裙"));
  marketplace_.AddProduct(Product("710000000002", "陶瓷茶杯"));
  const HWND main = Start();
  ASSERT_NE(main, nullptr);
  const HWND links = Control(main, ui::kMainWindow, "编辑框1");
  const HWND status = Control(main, ui::kMainWindow, "标签1");
  const HWND start = Control(main, ui::kMainWindow, "按钮1");
  SetTextOf(links, L"第一个：" + Link("710000000001") + L"\r\n" + Link("710000000002") + L"\r\n");
  // Many quick clicks start one run only.
  for (int i = 0; i < 5; ++i) Click(start);

  ASSERT_TRUE(WaitUntil([&] { return TextOf(status) == kFinished; }, 60s))
      << WideToUtf8(TextOf(status));
  EXPECT_TRUE(IsWindowEnabled(start));
  EXPECT_EQ(marketplace_.ProductPageCookies().size(), 2u);
  for (const auto& [id, title] :
       {std::pair{"710000000001", "夏季新款连衣裙"}, std::pair{"710000000002", "陶瓷茶杯"}}) {
    const std::string folder = std::string("阿里巴巴/") + title + "/";
    EXPECT_EQ(RunFile(folder + "主图/2.jpg"),
              FixtureMarketplace::ImageBytes(FixtureMarketplace::GalleryImage(id, 2)));
    EXPECT_EQ(RunFile(folder + "SKU图/红色.jpg"),
              FixtureMarketplace::ImageBytes(FixtureMarketplace::SkuImage(id, 1)));
    EXPECT_FALSE(RunFile(folder + id + ".txt").empty());
  }
  // The category's list and overview page, from the same routine as the collector's.
  const std::string list = RunFile("阿里巴巴/商品清单.csv");
  EXPECT_EQ(list.rfind("\xEF\xBB\xBF宝贝id,宝贝链接,标题,", 0), 0u) << list;
  for (const char* row : {"\r\n710000000001,", "\r\n710000000002,"}) {
    EXPECT_NE(list.find(row), std::string::npos) << list;
  }
  EXPECT_NE(RunFile("阿里巴巴/商品一览.html").find("陶瓷茶杯"), std::string::npos);
}

TEST_F(GuiTest, SavesTheCookieValueWithItsLineBreaks) {
  const HWND main = Start();
  ASSERT_NE(main, nullptr);
  Choose(main, ui::Action::kOpenSettingsWindow);
  const HWND settings = app_->FindWindowTitled(Utf8ToWide(ui::kSettingsWindow.title), kWindowClass);
  ASSERT_NE(settings, nullptr);
  SetTextOf(Control(settings, ui::kSettingsWindow, "编辑框1"), L"cna=abc;\r\n_tb_token_=t1\r\n");
  Click(Control(settings, ui::kSettingsWindow, "按钮1"));

  EXPECT_EQ(AnswerMessageBox(Utf8ToWide(ui::kSaveCaption)), Utf8ToWide(ui::kSaved));
  EXPECT_EQ(RunFile("阿里cookies.txt"), "cna=abc;\r\n_tb_token_=t1\r\n");

  // A long value, pasted, is saved whole. 64 K characters are far beyond any cookie
  // a browser keeps; Wine's word-wrapping edit box takes over a minute for a megabyte.
  const HWND editor = Control(settings, ui::kSettingsWindow, "编辑框1");
  std::wstring big;
  while (big.size() < (64u << 10)) big += L"item" + std::to_wstring(big.size()) + L"=abcdefghij; ";
  SetTextOf(editor, L"");
  ASSERT_TRUE(Paste(editor, big));
  Click(Control(settings, ui::kSettingsWindow, "按钮1"));
  EXPECT_EQ(AnswerMessageBox(Utf8ToWide(ui::kSaveCaption)), Utf8ToWide(ui::kSaved));
  EXPECT_EQ(RunFile("阿里cookies.txt"), WideToUtf8(big));
}

// Notepad's "UTF-8" and "Unicode" cookie files show as text, and stay as they are
// until the user saves.
TEST_F(GuiTest, CookieFilesWithAByteOrderMarkShowTheirText) {
  const std::string cookie_file = files_.path() + "/运行 目录/阿里cookies.txt";
  const HWND main = Start();
  ASSERT_NE(main, nullptr);
  for (const std::string& file : testing::kNotepadCookieFiles) {
    testing::WriteNativeFile(cookie_file, file);
    Choose(main, ui::Action::kOpenSettingsWindow);
    const HWND settings =
        app_->FindWindowTitled(Utf8ToWide(ui::kSettingsWindow.title), kWindowClass);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(TextOf(Control(settings, ui::kSettingsWindow, "编辑框1")),
              Utf8ToWide(testing::kNotepadCookieText));
    PostMessageW(settings, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(settings); }));
    EXPECT_EQ(RunFile("阿里cookies.txt"), file);
  }
}

// A run directory where nothing can be made: the start-up folder is quietly not
// there, and a save says that it failed instead of 已保存.
TEST_F(GuiTest, ARunDirectoryThatTakesNothingIsToldOnlyOnSave) {
  // A file where the start-up folder goes, a folder where the cookie file goes.
  std::ofstream(std::filesystem::path(run_directory_ + L"\\阿里巴巴")) << "in the way";
  CreateDirectoryW((run_directory_ + L"\\阿里cookies.txt").c_str(), nullptr);
  const HWND main = Start();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(app_->Windows().size(), 1u);  // no message box
  Choose(main, ui::Action::kOpenSettingsWindow);
  const HWND settings = app_->FindWindowTitled(Utf8ToWide(ui::kSettingsWindow.title), kWindowClass);
  ASSERT_NE(settings, nullptr);
  SetTextOf(Control(settings, ui::kSettingsWindow, "编辑框1"), L"cna=abc");
  Click(Control(settings, ui::kSettingsWindow, "按钮1"));

  EXPECT_EQ(AnswerMessageBox(Utf8ToWide(ui::kSaveCaption)), Utf8ToWide(ui::kSaveFailed));
  EXPECT_EQ(RunFile("阿里巴巴"), "in the way");
}

TEST_F(GuiTest, TheWallOpensTheSettingsWindowByItself) {
  const auto [main, settings] = StartAtTheWall("710000000009");
  ASSERT_NE(main, nullptr);
  ASSERT_NE(settings, nullptr);
  // Asked for by the run, made by the main window's thread and owned by that window,
  // so it stays in front of it.
  EXPECT_EQ(GetWindow(settings, GW_OWNER), main);
  EXPECT_EQ(GetWindowThreadProcessId(settings, nullptr), GetWindowThreadProcessId(main, nullptr));
  const HWND status = Control(main, ui::kMainWindow, "标签1");
  EXPECT_EQ(TextOf(status), L"遇到防采集，请更新cookies");
  // The run gave the button back before it opened the window.
  EXPECT_TRUE(IsWindowEnabled(Control(main, ui::kMainWindow, "按钮1")));
  // Its link leads to the blocked product.
  const HWND link = Control(settings, ui::kSettingsWindow, "标签4");
  PostMessageW(settings, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(link), STN_CLICKED),
               reinterpret_cast<LPARAM>(link));
  EXPECT_TRUE(WaitUntil([&] {
    return OpenedInBrowser().find("710000000009") != std::string::npos;
  })) << OpenedInBrowser();
  EXPECT_NE(OpenedInBrowser().find(WideToUtf8(Link("710000000009")) + "\n"), std::string::npos);
  PostMessageW(settings, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(settings); }));
  // The run has ended: the next one meets the wall again and opens a new window.
  Click(Control(main, ui::kMainWindow, "按钮1"));
  EXPECT_NE(app_->FindWindowTitled(Utf8ToWide(ui::kSettingsWindow.title), kWindowClass, 30s),
            nullptr);
}

// The tutorial link opens the release page where the build has an update channel,
// and the guide beside the program where it has none, as every build a user gets.
TEST_F(GuiTest, TheTutorialLinkOpensTheReleasePageOrTheGuideBesideTheProgram) {
  // Stands for the guide that the zip puts beside tessaly.exe.
  testing::WriteNativeFile(files_.path() + "/运行 目录/使用说明.html", "<p>使用说明</p>");
  struct Case {
    const wchar_t* program_variable;
    std::string opened;
  };
  for (const Case& c :
       {Case{L"TESSALY_GUI_APP", std::string("https://") + hosts::kWebHost + "/archives/311\n"},
        // Wine hands the file to the browser as a file:// address of its Linux path.
        Case{L"TESSALY_GUI_APP_NO_CHANNEL", "/运行 目录/使用说明.html\n"}}) {
    SCOPED_TRACE(c.opened);
    const HWND main = Start(c.program_variable);
    ASSERT_NE(main, nullptr);
    Choose(main, ui::Action::kOpenSettingsWindow);
    const HWND settings =
        app_->FindWindowTitled(Utf8ToWide(ui::kSettingsWindow.title), kWindowClass);
    ASSERT_NE(settings, nullptr);
    const HWND link = Control(settings, ui::kSettingsWindow, "标签3");
    PostMessageW(settings, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(link), STN_CLICKED),
                 reinterpret_cast<LPARAM>(link));
    EXPECT_TRUE(WaitUntil([&] {
      return PercentDecoded(OpenedInBrowser()).find(c.opened) != std::string::npos;
    })) << OpenedInBrowser();
    PostMessageW(settings, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(settings); }));
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(app_->WaitForExit(20s), 0);
  }
}

TEST_F(GuiTest, TheVersionGateSaysWhyItStops) {
  marketplace_.SetVersionText("2");
  HWND main = Start();
  ASSERT_NE(main, nullptr);
  SetTextOf(Control(main, ui::kMainWindow, "编辑框1"), Link("710000000001"));
  Click(Control(main, ui::kMainWindow, "按钮1"));
  EXPECT_EQ(
      AnswerMessageBox(Utf8ToWide(ui::kDefaultMessageCaption)).rfind(L"有新版本了，建议更新", 0),
      0u);
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(app_->WaitForExit(10s), 0);

  marketplace_.SetVersionReachable(false);
  main = Start();
  ASSERT_NE(main, nullptr);
  SetTextOf(Control(main, ui::kMainWindow, "编辑框1"), Link("710000000001"));
  Click(Control(main, ui::kMainWindow, "按钮1"));
  EXPECT_EQ(AnswerMessageBox(Utf8ToWide(ui::kDefaultMessageCaption)), L"网络似乎有问题！");
}

// Where the table's places overlap, a click toggles the box whose square or caption
// is under the mouse: x 105 is SKU图's square, x 203 描述图's.
TEST_F(GuiTest, AClickOnATickBoxTogglesThatBox) {
  const HWND main = Start();
  ASSERT_NE(main, nullptr);
  struct Case {
    int x;
    const char* box;
  };
  for (const Case& c :
       {Case{20, "选择框1"}, Case{105, "选择框2"}, Case{203, "选择框3"}, Case{310, "选择框4"}}) {
    SCOPED_TRACE(c.x);
    const POINT point{Scaled(c.x), Scaled(628)};
    const HWND hit = ChildWindowFromPointEx(main, point, CWP_SKIPINVISIBLE);
    const HWND box = Control(main, ui::kMainWindow, c.box);
    ASSERT_EQ(hit, box);
    const LRESULT before = SendMessageW(box, BM_GETCHECK, 0, 0);
    POINT local = point;
    MapWindowPoints(main, box, &local, 1);
    const LPARAM at = MAKELPARAM(local.x, local.y);
    SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(box, WM_LBUTTONUP, 0, at);
    EXPECT_NE(SendMessageW(box, BM_GETCHECK, 0, 0), before);
  }
}

// The window of the app's thread that has the keyboard (`focus`) or is active.
HWND GuiWindowOf(HWND window, bool focus) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return focus ? info.hwndFocus : info.hwndActive;
}

// Tab moves on out of the two large edit boxes, as from every other control; after a
// box closes, the window it came from has the keyboard again.
TEST_F(GuiTest, TheKeyboardLeavesTheLargeEditBoxesAndComesBackAfterABox) {
  const HWND main = Start();
  ASSERT_NE(main, nullptr);
  const HWND links = Control(main, ui::kMainWindow, "编辑框1");
  const HWND next = GetNextDlgTabItem(main, links, FALSE);
  ASSERT_NE(next, nullptr);
  ASSERT_NE(next, links);
  PostMessageW(links, WM_KEYDOWN, VK_TAB, 0);
  EXPECT_TRUE(WaitUntil([&] { return GuiWindowOf(main, true) == next; }, 5s))
      << GuiWindowOf(main, true);
  EXPECT_EQ(TextOf(links).find(L'\t'), std::wstring::npos);

  const HWND picture = Control(main, ui::kMainWindow, "图片框1");
  PostMessageW(main, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(picture), STN_CLICKED),
               reinterpret_cast<LPARAM>(picture));
  EXPECT_EQ(AnswerMessageBox(Utf8ToWide(ui::kLinkHintCaption)), Utf8ToWide(ui::kLinkHint));
  EXPECT_TRUE(WaitUntil([&] { return GuiWindowOf(main, false) == main; }, 5s))
      << GuiWindowOf(main, false);

  Choose(main, ui::Action::kOpenSettingsWindow);
  const HWND settings = app_->FindWindowTitled(Utf8ToWide(ui::kSettingsWindow.title), kWindowClass);
  ASSERT_NE(settings, nullptr);
  const HWND editor = Control(settings, ui::kSettingsWindow, "编辑框1");
  const HWND after = GetNextDlgTabItem(settings, editor, FALSE);
  ASSERT_NE(after, editor);
  PostMessageW(editor, WM_KEYDOWN, VK_TAB, 0);
  EXPECT_TRUE(WaitUntil([&] { return GuiWindowOf(settings, true) == after; }, 5s));
  PostMessageW(settings, WM_CLOSE, 0, 0);
}

// Presses or lets go of a key as the keyboard does, for the window in front.
void Key(WORD key, bool down) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  SendInput(1, &input, sizeof input);
}

// Shift+Tab moves back out of a large edit box; Enter in the category box starts
// nothing and adds nothing.
TEST_F(GuiTest, ShiftTabMovesBackAndEnterInTheCategoryBoxDoesNothing) {
  const HWND main = Start();
  ASSERT_NE(main, nullptr);
  SetForegroundWindow(main);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == main; }, 5s));
  const HWND links = Control(main, ui::kMainWindow, "编辑框1");
  const HWND before = GetNextDlgTabItem(main, links, TRUE);
  ASSERT_NE(before, nullptr);
  ASSERT_NE(before, links);

  // The link box has the keyboard when the window opens.
  ASSERT_TRUE(WaitUntil([&] { return GuiWindowOf(main, true) == links; }, 5s))
      << GuiWindowOf(main, true);

  for (const auto& [key, down] : {std::pair{VK_SHIFT, true}, std::pair{VK_TAB, true},
                                  std::pair{VK_TAB, false}, std::pair{VK_SHIFT, false}}) {
    Key(key, down);
  }
  EXPECT_TRUE(WaitUntil([&] { return GuiWindowOf(main, true) == before; }, 5s))
      << GuiWindowOf(main, true) << " instead of " << before;
  EXPECT_EQ(TextOf(links).find(L'\t'), std::wstring::npos);

  const HWND category = Control(main, ui::kMainWindow, "编辑框2");
  const HWND status = Control(main, ui::kMainWindow, "标签1");
  const std::wstring shown = TextOf(status);
  SetTextOf(category, L"女装");
  PostMessageW(category, WM_KEYDOWN, VK_RETURN, 0);
  PostMessageW(category, WM_CHAR, L'\r', 0);
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(TextOf(category), L"女装");
  EXPECT_EQ(TextOf(status), shown);
  EXPECT_EQ(app_->Windows().size(), 1u);  // no box, no other window
  EXPECT_TRUE(marketplace_.Requests().empty());
}

// A run in which a picture failed says so after its completion status, in one box,
// and leaves the log beside the program.
TEST_F(GuiTest, ARunWithFailuresEndsWithOneBoxNamingTheLog) {
  FixtureProduct product = Product("710000000004", "失败");
  marketplace_.AddProduct(product);
  marketplace_.SetImageStatus(product.gallery_images[0], 404);
  const HWND main = Start();
  ASSERT_NE(main, nullptr);
  const HWND links = Control(main, ui::kMainWindow, "编辑框1");
  SetTextOf(links, Link(product.id));
  ASSERT_TRUE(WaitUntil([&] { return GuiWindowOf(main, true) == links; }, 5s));
  Click(Control(main, ui::kMainWindow, "按钮1"));

  const std::wstring text = AnswerMessageBox(L"提示");
  EXPECT_NE(text.find(L"张图片未能下载"), std::wstring::npos) << WideToUtf8(text);
  EXPECT_NE(text.find(L"采集日志.txt"), std::wstring::npos) << WideToUtf8(text);
  // The box came from the run's thread; the main window has the keyboard again.
  EXPECT_TRUE(WaitUntil([&] { return GuiWindowOf(main, false) == main; }, 5s))
      << GuiWindowOf(main, false);
  EXPECT_TRUE(IsChild(main, GuiWindowOf(main, true))) << GuiWindowOf(main, true);
  EXPECT_EQ(TextOf(Control(main, ui::kMainWindow, "标签1")), L"下载完毕,点击查看！");
  EXPECT_NE(RunFile("采集日志.txt").find("picture failed: "), std::string::npos);
}

// A paste of megabytes, and a window closed while a picture is still coming: the
// program neither hangs nor crashes, and ends with code 0.
TEST_F(GuiTest, BigPastesAndClosingDuringARunEndCleanly) {
  FixtureProduct product = Product("710000000003", "慢慢来");
  marketplace_.AddProduct(product);
  // A picture that begins and then stalls: its temporary file exists when the
  // window closes.
  const auto stall = marketplace_.StallPicture(FixtureMarketplace::GalleryImage(product.id, 1));
  const HWND main = Start();
  ASSERT_NE(main, nullptr);
  const HWND links = Control(main, ui::kMainWindow, "编辑框1");
  std::wstring paste = Link(product.id) + L"\r\n";
  const std::wstring filler = L"不是链接的一行文字，0123456789 abcdefghij\r\n";
  while (paste.size() < kBigPasteCharacters) paste += filler;
  ASSERT_TRUE(Paste(links, paste));
  EXPECT_EQ(TextLength(links), static_cast<LRESULT>(paste.size()));
  Click(Control(main, ui::kMainWindow, "按钮1"));
  const HWND status = Control(main, ui::kMainWindow, "标签1");
  ASSERT_TRUE(WaitUntil([&] {
    return TextOf(status).find(L"正在下载第 1 个") != std::wstring::npos;
  })) << WideToUtf8(TextOf(status));
  ASSERT_TRUE(WaitUntil([&stall] { return stall->asked.load(); }));

  // The close button asks first during a run; 是 stops the run and ends the program.
  PostMessageW(main, WM_CLOSE, 0, 0);
  const HWND question = app_->FindWindowTitled(Utf8ToWide(ui::kQuitDuringRunCaption), kDialogClass);
  ASSERT_NE(question, nullptr);
  PostMessageW(question, WM_COMMAND, IDYES, 0);
  EXPECT_EQ(app_->WaitForExit(10s), 0);
  const std::string tree = testing::DescribeTree(files_.path() + "/运行 目录");
  EXPECT_EQ(tree.find(".tessaly-"), std::string::npos) << tree;
}

// The window closed while a box of its own is open: no process outlives it.
TEST_F(GuiTest, ClosingTheWindowUnderAnOpenBoxEndsTheProgram) {
  const HWND main = Start();
  ASSERT_NE(main, nullptr);
  PostMessageW(main, WM_COMMAND,
               MAKEWPARAM(GetDlgCtrlID(Control(main, ui::kMainWindow, "图片框1")), STN_CLICKED),
               reinterpret_cast<LPARAM>(Control(main, ui::kMainWindow, "图片框1")));
  ASSERT_NE(app_->FindWindowTitled(Utf8ToWide(ui::kLinkHintCaption), kDialogClass), nullptr);

  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(app_->WaitForExit(10s), 0);
}

// Types the text as the keyboard does, one character after another.
void Type(std::wstring_view text) {
  for (const wchar_t c : text) {
    INPUT input[2] = {};
    for (INPUT& one : input) {
      one.type = INPUT_KEYBOARD;
      one.ki.wScan = c;
      one.ki.dwFlags = KEYEVENTF_UNICODE;
    }
    input[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
  }
}

// Presses and lets go of a key, with Ctrl or Shift held when asked.
void Press(WORD key, WORD held = 0) {
  if (held != 0) Key(held, true);
  Key(key, true);
  Key(key, false);
  if (held != 0) Key(held, false);
}

bool PutOnClipboard(const std::wstring& text) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  auto* copy = static_cast<wchar_t*>(GlobalLock(memory));
  std::copy(text.c_str(), text.c_str() + text.size() + 1, copy);
  GlobalUnlock(memory);
  const bool placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  CloseClipboard();
  return placed;
}

// The settings windows of the app that are open.
std::vector<HWND> SettingsWindows(const AppProcess& app) {
  std::vector<HWND> windows;
  for (HWND window : app.Windows()) {
    if (ClassOf(window) == kWindowClass &&
        TextOf(window) == Utf8ToWide(ui::kSettingsWindow.title)) {
      windows.push_back(window);
    }
  }
  return windows;
}

// After the wall, the window that opened by itself takes the keyboard: a cookie typed
// and one pasted with Ctrl+V are saved with Tab and Space on 保存.
TEST_F(GuiTest, TheWallsSettingsWindowTakesTypedAndPastedCookies) {
  const auto [main, settings] = StartAtTheWall("710000000007");
  ASSERT_NE(main, nullptr);
  ASSERT_NE(settings, nullptr);
  SetForegroundWindow(settings);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == settings; }, 5s));
  const HWND editor = Control(settings, ui::kSettingsWindow, "编辑框1");
  ASSERT_TRUE(WaitUntil([&] { return GuiWindowOf(settings, true) == editor; }, 5s))
      << GuiWindowOf(settings, true);

  Type(L"cna=typed; ");
  ASSERT_TRUE(PutOnClipboard(L"_tb_token_=pasted"));
  Press('V', VK_CONTROL);
  ASSERT_TRUE(WaitUntil([&] { return TextOf(editor) == L"cna=typed; _tb_token_=pasted"; }, 5s))
      << WideToUtf8(TextOf(editor));
  Press(VK_TAB);
  ASSERT_TRUE(WaitUntil(
      [&] {
        return GuiWindowOf(settings, true) == Control(settings, ui::kSettingsWindow, "按钮1");
      },
      5s));
  Press(VK_SPACE);
  EXPECT_EQ(AnswerMessageBox(Utf8ToWide(ui::kSaveCaption)), Utf8ToWide(ui::kSaved));
  EXPECT_EQ(RunFile("阿里cookies.txt"), "cna=typed; _tb_token_=pasted");
  PostMessageW(settings, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(settings); }));
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(app_->WaitForExit(20s), 0);
}

// One settings window at a time: a second run's wall and the menu bring the open one
// to the front instead of opening another.
TEST_F(GuiTest, ASecondRequestBringsTheOpenSettingsWindowToTheFront) {
  const auto [main, settings] = StartAtTheWall("710000000008");
  ASSERT_NE(main, nullptr);
  ASSERT_NE(settings, nullptr);
  const HWND start = Control(main, ui::kMainWindow, "按钮1");
  const HWND status = Control(main, ui::kMainWindow, "标签1");
  EXPECT_EQ(GetWindow(settings, GW_OWNER), main);

  // The second run meets the wall too, and asks for the window.
  SetTextOf(status, L"");
  Click(start);
  ASSERT_TRUE(WaitUntil([&] { return TextOf(status) == L"遇到防采集，请更新cookies"; }, 30s));
  SetForegroundWindow(main);
  Choose(main, ui::Action::kOpenSettingsWindow);
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == settings; }, 5s))
      << GetForegroundWindow();
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(SettingsWindows(*app_), std::vector<HWND>{settings});

  // Closed once, it is gone for every request: nothing opens again by itself.
  PostMessageW(settings, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(settings); }));
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(SettingsWindows(*app_).empty());
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(app_->WaitForExit(20s), 0);
}

// Tab reaches the two links of 设置, Enter and Space open them; moving over them opens
// nothing.
TEST_F(GuiTest, TabReachesTheSettingsLinksAndEnterOrSpaceOpensThem) {
  const HWND main = Start();
  ASSERT_NE(main, nullptr);
  Choose(main, ui::Action::kOpenSettingsWindow);
  const HWND settings = app_->FindWindowTitled(Utf8ToWide(ui::kSettingsWindow.title), kWindowClass);
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(GetWindow(settings, GW_OWNER), main);
  SetForegroundWindow(settings);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == settings; }, 5s));
  const HWND editor = Control(settings, ui::kSettingsWindow, "编辑框1");
  ASSERT_TRUE(WaitUntil([&] { return GuiWindowOf(settings, true) == editor; }, 5s));

  const HWND cookie_page = Control(settings, ui::kSettingsWindow, "标签4");
  const HWND tutorial = Control(settings, ui::kSettingsWindow, "标签3");
  // What this test opens: the record holds what earlier ones opened too.
  const std::size_t earlier = OpenedInBrowser().size();
  const auto opened_now = [earlier] {
    const std::string all = OpenedInBrowser();
    return all.size() > earlier ? all.substr(earlier) : std::string();
  };
  for (const HWND expected :
       {Control(settings, ui::kSettingsWindow, "按钮1"), cookie_page, tutorial, editor}) {
    Press(VK_TAB);
    EXPECT_TRUE(WaitUntil([&] { return GuiWindowOf(settings, true) == expected; }, 5s))
        << GuiWindowOf(settings, true) << " instead of " << expected;
  }
  EXPECT_EQ(TextOf(editor).find(L'\t'), std::wstring::npos);
  EXPECT_EQ(opened_now(), "");

  Press(VK_TAB, VK_SHIFT);
  ASSERT_TRUE(WaitUntil([&] { return GuiWindowOf(settings, true) == tutorial; }, 5s));
  Press(VK_RETURN);
  const std::string release = std::string("https://") + hosts::kWebHost + "/archives/311\n";
  EXPECT_TRUE(WaitUntil([&] { return opened_now() == release; })) << opened_now();
  Press(VK_TAB, VK_SHIFT);
  ASSERT_TRUE(WaitUntil([&] { return GuiWindowOf(settings, true) == cookie_page; }, 5s));
  Press(VK_SPACE);
  // The browser's record ends the home page's address with its path, "/".
  const std::string home = std::string("https://") + hosts::kHomeHost;
  EXPECT_TRUE(WaitUntil([&] { return opened_now().starts_with(release + home); })) << opened_now();
  std::this_thread::sleep_for(300ms);
  const std::string opened = opened_now();
  EXPECT_EQ(std::count(opened.begin(), opened.end(), '\n'), 2) << "each opened once: " << opened;
  EXPECT_EQ(app_->Windows().size(), 2u) << "no box, nothing else";
  PostMessageW(settings, WM_CLOSE, 0, 0);
}

// An export that cannot be read: 开始采集 says so and opens 设置 instead of the run,
// and 保存 refuses such a text, leaving the file as it was.
TEST_F(GuiTest, ACookieExportThatCannotBeReadIsToldAndNotSaved) {
  marketplace_.AddProduct(Product("710000000006", "不会采集"));
  const std::string cut = R"([{"name":"cna","value":"abc","domain":".1688.co)";
  testing::WriteNativeFile(files_.path() + "/运行 目录/阿里cookies.txt", cut);
  const HWND main = Start();
  ASSERT_NE(main, nullptr);
  SetTextOf(Control(main, ui::kMainWindow, "编辑框1"), Link("710000000006"));
  Click(Control(main, ui::kMainWindow, "按钮1"));
  EXPECT_EQ(AnswerMessageBox(Utf8ToWide(ui::kCookieCheckCaption)),
            Utf8ToWide(ui::kCookieFileUnreadable));
  const HWND settings = app_->FindWindowTitled(Utf8ToWide(ui::kSettingsWindow.title), kWindowClass);
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(GetWindow(settings, GW_OWNER), main);
  const HWND editor = Control(settings, ui::kSettingsWindow, "编辑框1");
  EXPECT_EQ(WideToUtf8(TextOf(editor)), cut);

  SetTextOf(editor, L"# Netscape HTTP Cookie File\r\n.1688.com\tTRUE\t/");
  Click(Control(settings, ui::kSettingsWindow, "按钮1"));
  EXPECT_EQ(AnswerMessageBox(Utf8ToWide(ui::kSaveCaption)), Utf8ToWide(ui::kCookieExportNotSaved));
  EXPECT_EQ(RunFile("阿里cookies.txt"), cut);
  PostMessageW(settings, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(settings); }));
  EXPECT_TRUE(marketplace_.Requests().empty());
  EXPECT_TRUE(TextOf(Control(main, ui::kMainWindow, "标签1")).empty());
}

// Brings the window to the front, where the keys go.
bool ToFront(HWND window) {
  SetForegroundWindow(window);
  return WaitUntil([window] { return GetForegroundWindow() == window; }, 5s);
}

// Esc in the link box leaves the main window and its links as they are, while the
// settings window still closes on it. The links are kept beside the program and come
// back at the next start; 清空列表 empties the kept copy too.
TEST_F(GuiTest, EscKeepsTheLinksAndTheyComeBackAfterARestart) {
  HWND main = Start();
  ASSERT_NE(main, nullptr);
  Choose(main, ui::Action::kOpenSettingsWindow);
  const HWND settings = app_->FindWindowTitled(Utf8ToWide(ui::kSettingsWindow.title), kWindowClass);
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(ToFront(settings));
  Press(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(settings); }, 5s));

  ASSERT_TRUE(ToFront(main));
  HWND links = Control(main, ui::kMainWindow, "编辑框1");
  ASSERT_TRUE(WaitUntil([&] { return GuiWindowOf(main, true) == links; }, 5s));
  const std::wstring pasted =
      Link("710000000011") + L"\r\n" + Link("710000000012") + L"\r\n" + Link("710000000013");
  ASSERT_TRUE(Paste(links, pasted));
  Press(VK_ESCAPE);
  // Given time to go, were it going.
  EXPECT_FALSE(WaitUntil([&] { return !IsWindow(main); }, 1s));
  EXPECT_EQ(TextOf(links), pasted);
  EXPECT_TRUE(WaitUntil([&] { return RunFile("链接草稿.txt") == WideToUtf8(pasted); }, 5s))
      << RunFile("链接草稿.txt");

  PostMessageW(main, WM_CLOSE, 0, 0);
  ASSERT_EQ(app_->WaitForExit(10s), 0);
  main = Start();
  ASSERT_NE(main, nullptr);
  links = Control(main, ui::kMainWindow, "编辑框1");
  EXPECT_EQ(TextOf(links), pasted);
  Click(Control(main, ui::kMainWindow, "按钮2"));
  EXPECT_TRUE(WaitUntil([&] { return TextOf(links).empty(); }, 5s));
  EXPECT_TRUE(WaitUntil([&] { return RunFile("链接草稿.txt").empty(); }, 5s));
}

// Alt+F4 during a run asks first: 否 (Enter, or N) keeps the run going, 是 (Y) stops
// it as a stop does and ends the program.
TEST_F(GuiTest, AltF4DuringARunAsksAndStopsOnlyOnYes) {
  FixtureProduct product = Product("710000000014", "问一下");
  marketplace_.AddProduct(product);
  const auto stall = marketplace_.StallPicture(FixtureMarketplace::GalleryImage(product.id, 2));
  const HWND main = Start();
  ASSERT_NE(main, nullptr);
  SetTextOf(Control(main, ui::kMainWindow, "编辑框1"), Link(product.id));
  const HWND start = Control(main, ui::kMainWindow, "按钮1");
  Click(start);
  ASSERT_TRUE(WaitUntil([&stall] { return stall->asked.load(); }));

  const auto ask = [&]() -> HWND {
    if (!ToFront(main)) return nullptr;
    Press(VK_F4, VK_MENU);
    return app_->FindWindowTitled(Utf8ToWide(ui::kQuitDuringRunCaption), kDialogClass, 10s);
  };
  for (const WORD no : {WORD{VK_RETURN}, WORD{'N'}}) {
    SCOPED_TRACE(no);
    const HWND question = ask();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(TextOf(GetDlgItem(question, kMessageTextId)), Utf8ToWide(ui::kQuitDuringRun));
    Press(no);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(question); }, 5s));
    EXPECT_TRUE(IsWindow(main));
    EXPECT_FALSE(IsWindowEnabled(start)) << "the run went on";
  }
  const HWND question = ask();
  ASSERT_NE(question, nullptr);
  Press('Y');
  EXPECT_EQ(app_->WaitForExit(10s), 0);
  EXPECT_FALSE(stall->ended) << "the stop waited for the stalled picture";
  const std::string tree = testing::DescribeTree(files_.path() + "/运行 目录");
  EXPECT_EQ(tree.find(".tessaly-"), std::string::npos) << tree;
  const std::string list = RunFile("阿里巴巴/商品清单.csv");
  EXPECT_NE(list.find("采集被中止"), std::string::npos) << list;
}

// A file in the category folder's place is named as the cause on every line of the
// log, and the box counts it once.
TEST_F(GuiTest, AFileInTheCategoryFoldersPlaceIsCountedOnceAndNamedOnEveryLine) {
  marketplace_.AddProduct(Product("710000000015", "挡住了"));
  testing::WriteNativeFile(files_.path() + "/运行 目录/阿里巴巴", "a file in the way");
  const HWND main = Start();
  ASSERT_NE(main, nullptr);
  SetTextOf(Control(main, ui::kMainWindow, "编辑框1"), Link("710000000015"));
  Click(Control(main, ui::kMainWindow, "按钮1"));

  const std::wstring text = AnswerMessageBox(L"提示");
  EXPECT_EQ(text.rfind(L"本次采集有 1 处没有完成：0 个页面未能获取，0 张图片未能下载，1 "
                       L"个文件或文件夹未能写入。",
                       0),
            0u)
      << WideToUtf8(text);
  const std::string log = RunFile("采集日志.txt");
  const std::string cause = ": a file with that name is in the folder's place";
  std::size_t lines = 0;
  for (std::size_t at = log.find("\r\n"); at != std::string::npos && at + 2 < log.size();
       at = log.find("\r\n", at + 2)) {
    const std::string line = log.substr(at + 2, log.find("\r\n", at + 2) - at - 2);
    EXPECT_NE(line.find(cause), std::string::npos) << line;
    ++lines;
  }
  EXPECT_GT(lines, 2u) << log;
  EXPECT_EQ(log.find("no such file"), std::string::npos) << log;
  EXPECT_EQ(log.find("上一级"), std::string::npos) << log;
}

}  // namespace
}  // namespace tessaly::gui_testing
