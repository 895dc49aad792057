/*
 * Tests SettingsWindow, which loads the cookie file from the run directory into its editor, writes
 * it back when 按钮1 is clicked, and reports the result in a message box. Each test writes the file
 * natively, builds a window on context_, and checks the editor, the saved bytes, or what desktop_
 * recorded in messages and opened URLs. Between them the tests cover the fixed layout, byte-exact
 * saving of text that was not edited, GBK encoding of edited text, failures to write or to parse,
 * opening from the main window's menu action, and the two link labels with their keyboard focus
 * order.
 */
#include "app/qt/settings_window.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "app/app_fixture.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_text.h"
#include "app/window_table.h"
#include "base/gbk.h"
#include "collect/addresses.h"
#include "support/notepad_files.h"

namespace tessaly::testing {
namespace {

// Only the file name. CookieFile joins it to the run directory, so every test uses the same path
// the window reads and writes.
const std::string kCookieFile = "阿里cookies.txt";

class SettingsWindowTest : public AppTest {
 protected:
  std::string CookieFile() const { return InRunDirectory(kCookieFile); }

  void Save(SettingsWindow& window) {
    // Clicks the button found by its object name, so the save goes through the same clicked signal
    // a user would fire. If the name changes, findChild returns null and the test crashes here.
    window.findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
  }

  // Opens a window on the file, saves it untouched and gives the file back.
  std::string LoadAndSave(const std::string& content) {
    WriteNativeFile(CookieFile(), content);
    // The window reads the file when it is built, so the file has to be written before this line.
    SettingsWindow window(context_);
    Save(window);
    return ReadNativeFile(CookieFile());
  }

  // desktop_ keeps every message since the test began, so count is a running total and not the
  // number of new boxes. Every recorded box must be the saved notice.
  void ExpectSavedMessages(std::size_t count) {
    const auto messages = desktop_.Messages();
    ASSERT_EQ(messages.size(), count);
    for (const auto& message : messages) {
      EXPECT_EQ(message.text, QStringLiteral("已保存"));
      EXPECT_EQ(message.caption, QStringLiteral("提示"));
    }
  }
};

TEST_F(SettingsWindowTest, ControlsHaveTheirNamesCaptionsPlacesAndSizes) {
  struct Expected {
    const char* name;
    const char* caption;
    QRect place;
  };
  // Each place is x, y, width, height. For example, 按钮1 sits at 320,272 and is 88 by 40.
  const Expected controls[] = {
      {"标签1", "阿里巴巴cookies", {7, 6, 256, 40}},
      {"图片框1", "", {134, 19, 16, 16}},
      {"标签3", "教程视频", {328, 14, 104, 24}},
      {"编辑框1", "", {8, 48, 400, 208}},
      {"标签2",
       "注：因为阿里的防采集机制，故此需要cookies，无需每次，失效了再换即可。",
       {7, 266, 288, 46}},
      {"按钮1", "保存", {320, 272, 88, 40}},
      {"标签4", "打开取COOKIES页面", {8, 320, 216, 16}},
  };
  SettingsWindow window(context_);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("设置"));
  EXPECT_EQ(window.size(), QSize(424, 383));
  // A minimum equal to the maximum keeps the window from being resized.
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
  for (const Expected& expected : controls) {
    SCOPED_TRACE(expected.name);
    auto* control = window.findChild<QWidget*>(QString::fromUtf8(expected.name));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->geometry(), expected.place);
    // Controls that are not labels, and the two entries with an empty caption (图片框1 and 编辑框1),
    // have only their geometry checked.
    if (auto* label = qobject_cast<QLabel*>(control); label && *expected.caption) {
      EXPECT_EQ(label->text(), QString::fromUtf8(expected.caption));
    }
  }
  // The note is far wider than its box: it breaks into lines, and the box holds them all.
  auto* note = window.findChild<QLabel*>(QStringLiteral("标签2"));
  EXPECT_TRUE(note->wordWrap());
  // heightForWidth gives the height the wrapped text needs at the label's current width, so none
  // of the note may be cut off at the bottom.
  EXPECT_LE(note->heightForWidth(note->width()), note->height());
  for (const char* link : {"标签3", "标签4"}) {
    auto* label = window.findChild<QLabel*>(QString::fromUtf8(link));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
  }
  EXPECT_EQ(window.Editor().lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(window.Editor().verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(window.Editor().horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  // Pressing the image control must not raise any message box.
  PressLeft(*window.findChild<QLabel*>(QStringLiteral("图片框1")));
  EXPECT_TRUE(desktop_.Messages().empty());
}

TEST_F(SettingsWindowTest, UneditedValueIsSavedBackByteForByte) {
  // Together the values cover CRLF, bare LF, a mix that includes a lone CR, GBK bytes, and a
  // truncated lead byte. A save of untouched text must not convert line endings or re-encode any
  // of them.
  const std::string values[] = {
      "cna=abc; _tb_token_=xyz",
      "a=1\r\nb=2",
      "a=1\nb=2",
      "a\r\nb\nc\rd\r\n",
      "name=\xC5\xAE\xD7\xB0",  // 女装
      "\x81",                   // a lead byte without its trail byte
  };
  for (const std::string& value : values) {
    SCOPED_TRACE(value);
    EXPECT_EQ(LoadAndSave(value), value);
  }
  // One saved notice per value, six in all.
  ExpectSavedMessages(std::size(values));
}

TEST_F(SettingsWindowTest, ValueLoadsUpToItsFirstZeroByte) {
  // The explicit length 7 keeps the embedded zero byte and everything after it in the file. The
  // constructor without a length would stop at the zero.
  WriteNativeFile(CookieFile(), std::string("a=1\0b=2", 7));
  SettingsWindow window(context_);
  EXPECT_EQ(window.Editor().toPlainText(), QStringLiteral("a=1"));
}

// Notepad's "UTF-8" and "Unicode" files show as text, and stay as they are until
// the user saves.
TEST_F(SettingsWindowTest, FilesWithAByteOrderMarkShowTheirText) {
  for (const std::string& file : kNotepadCookieFiles) {
    WriteNativeFile(CookieFile(), file);
    {
      // The window lives in its own scope, so it is destroyed before the file is read back. This
      // shows that opening and closing without saving leaves the BOM file byte for byte.
      SettingsWindow window(context_);
      EXPECT_EQ(window.Editor().toPlainText(), QString::fromUtf8(kNotepadCookieText));
    }
    EXPECT_EQ(ReadNativeFile(CookieFile()), file);
  }
}

TEST_F(SettingsWindowTest, EmptyEditorSavesAnEmptyFile) {
  SettingsWindow window(context_);  // no file yet
  EXPECT_TRUE(window.Editor().toPlainText().isEmpty());
  Save(window);
  // Saving with no file on disk creates one, with zero bytes.
  EXPECT_TRUE(NativeExists(CookieFile()));
  EXPECT_EQ(std::filesystem::file_size(CookieFile()), 0u);
  ExpectSavedMessages(1);

  WriteNativeFile(CookieFile(), "old=1");
  SettingsWindow again(context_);
  // Clearing the editor on an existing file truncates it rather than leaving "old=1".
  again.Editor().clear();
  Save(again);
  EXPECT_EQ(std::filesystem::file_size(CookieFile()), 0u);
}

TEST_F(SettingsWindowTest, EditedValueIsWrittenInGbk) {
  struct Case {
    std::string file;  // before the window opens
    QString typed;
    std::string saved;
  };
  // The cases show how line endings are chosen: with an empty file the typed LF is kept, and with
  // a file already in CRLF each typed LF is saved as CRLF.
  const Case cases[] = {
      {"", QStringLiteral("a=1\nb=2"), "a=1\nb=2"},
      {"x=1\r\ny=2", QStringLiteral("a=1\nb=2\nc=3"), "a=1\r\nb=2\r\nc=3"},
      {"", QStringLiteral("名字=女装"), "\xC3\xFB\xD7\xD6=\xC5\xAE\xD7\xB0"},
      // GBK has no emoji: it becomes "?", the rest is kept.
      {"", QStringLiteral("a=\U0001F600b"), "a=?b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    WriteNativeFile(CookieFile(), c.file);
    SettingsWindow window(context_);
    window.Editor().setPlainText(c.typed);
    Save(window);
    EXPECT_EQ(ReadNativeFile(CookieFile()), c.saved);

    SettingsWindow reopened(context_);
    // The saved bytes are decoded and CRLF folded to LF, which is how the editor shows them. A
    // value that does not round-trip fails here.
    EXPECT_EQ(reopened.Editor().toPlainText(),
              ToQString(c.saved).replace(QStringLiteral("\r\n"), QStringLiteral("\n")))
        << "the saved value shows again";
  }
}

TEST_F(SettingsWindowTest, UnwritableFileSaysSoAndKeepsTheWindowOpen) {
  // A directory at the file's path makes the write fail.
  std::filesystem::create_directory(CookieFile());  // a folder where the file should be
  SettingsWindow window(context_);
  // The window is shown so that isVisible can prove the failure did not close it.
  window.show();
  window.Editor().setPlainText(QStringLiteral("a=1"));
  Save(window);
  const auto messages = desktop_.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, QStringLiteral("保存失败！"));
  EXPECT_EQ(messages[0].caption, QStringLiteral("提示"));
  // The directory is still there, so a failed save does not delete what was in the way.
  EXPECT_TRUE(NativeIsDirectory(CookieFile()));
  EXPECT_TRUE(window.isVisible());
}

TEST_F(SettingsWindowTest, EachOpeningFromTheMenuShowsTheSavedValue) {
  WriteNativeFile(CookieFile(), "saved=1");
  MainWindow main(context_);
  QAction* configure = nullptr;
  // Finds the action by its menu text. If two actions shared that text, the last one would win.
  for (QAction* action : main.findChildren<QAction*>()) {
    if (action->text() == QStringLiteral("配置Cookies")) configure = action;
  }
  ASSERT_NE(configure, nullptr);

  QString first;
  // The callback acts on the window that the next trigger opens. The text typed there is never
  // saved, so the second opening must show the file's value again.
  CloseWhenOpen<SettingsWindow>([&](SettingsWindow& window) {
    first = window.Editor().toPlainText();
    window.Editor().setPlainText(QStringLiteral("typed but not saved"));
  });
  configure->trigger();  // returns once the window is closed
  QString second;
  CloseWhenOpen<SettingsWindow>(
      [&](SettingsWindow& window) { second = window.Editor().toPlainText(); });
  configure->trigger();

  EXPECT_EQ(first, QStringLiteral("saved=1"));
  EXPECT_EQ(second, QStringLiteral("saved=1"));
  // The unsaved edit never reached the disk.
  EXPECT_EQ(ReadNativeFile(CookieFile()), "saved=1");
}

TEST_F(SettingsWindowTest, CookieLinkOpensTheHomePageThenTheStoredProductPage) {
  const QString home = ToQString(HomePageAddress(true));
  {
    SettingsWindow window(context_);
    // With no product page stored, 标签4 opens the home page, and the home page also becomes the
    // stored cookiePage value checked below.
    PressLeft(*window.findChild<QLabel*>(QStringLiteral("标签4")));
  }
  EXPECT_EQ(context_.cookiePage.Get(), HomePageAddress(true));
  // A run that met the anti-scraping wall stores its product page.
  context_.cookiePage.Set("https://detail.1688.com/offer/123456789012.html");
  {
    SettingsWindow window(context_);
    PressLeft(*window.findChild<QLabel*>(QStringLiteral("标签4")));
    // 标签4 now opens the stored product page and 标签3 opens the release page. Urls keeps press
    // order, so the list below reads home, product, release.
    PressLeft(*window.findChild<QLabel*>(QStringLiteral("标签3")));
  }
  EXPECT_EQ(
      desktop_.Urls(),
      (std::vector<QString>{home, QStringLiteral("https://detail.1688.com/offer/123456789012.html"),
                            ToQString(ReleasePageAddress())}));
  EXPECT_TRUE(home.startsWith(QStringLiteral("https://")));
}

// An export cut short is not saved: the old file stays and the box says why. What
// can be read is saved, an export without a marketplace cookie too (the run tells
// that one).
TEST_F(SettingsWindowTest, AnExportThatCannotBeReadIsNotSaved) {
  struct Case {
    const char* what;
    QString typed;
    bool saved;
  };
  const Case cases[] = {
      {"a JSON export cut short", QStringLiteral(R"([{"name":"cna","value":"abc","domain")"),
       false},
      {"a cookies.txt with no cookie line whole",
       QStringLiteral("# Netscape HTTP Cookie File\n.1688.com\tTRUE\t/\tFALSE"), false},
      {"an empty JSON array", QStringLiteral("[]"), true},
      {"a header value that looks like nothing", QStringLiteral("[不是 JSON"), false},
      {"a header value", QStringLiteral("cna=abc; [x]"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file is reset on each case so that "old=1" still being there tells whether this save
    // wrote.
    WriteNativeFile(CookieFile(), "old=1");
    // Messages accumulate across cases, so only the one box added by this save is checked.
    const std::size_t before = desktop_.Messages().size();
    SettingsWindow window(context_);
    window.Editor().setPlainText(c.typed);
    Save(window);
    // The file keeps "old=1" exactly when the case is not saved.
    EXPECT_EQ(ReadNativeFile(CookieFile()) == "old=1", !c.saved);
    const auto messages = desktop_.Messages();
    ASSERT_EQ(messages.size(), before + 1);
    EXPECT_EQ(messages.back().caption, QStringLiteral("提示"));
    // A refused save shows the table's kCookieExportNotSaved text instead of the saved notice.
    EXPECT_EQ(messages.back().text,
              c.saved ? QStringLiteral("已保存") : FromTable(ui::kCookieExportNotSaved));
  }
}

// The keyboard reaches the two links as it reaches the editor and the button, and
// Enter or Space opens a link as a press does; the editor has it when the window opens.
TEST_F(SettingsWindowTest, TabReachesTheLinksAndEnterOrSpaceOpensThem) {
  // A stored page gives 标签4 a target other than the home page, so the URL it opens shows which
  // link fired.
  context_.cookiePage.Set("https://detail.1688.com/offer/123456789012.html");
  SettingsWindow window(context_);
  window.show();
  window.activateWindow();
  // Focus and key events need the window to be active, so the test waits for that before anything
  // else.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_EQ(QApplication::focusWidget(), &window.Editor());

  QStringList reached;
  // Four Tabs run once round the focus chain and back to the editor. The link labels must be in
  // the chain to be reached at all.
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    reached << QApplication::focusWidget()->objectName();
  }
  EXPECT_EQ(reached, (QStringList{QStringLiteral("按钮1"), QStringLiteral("标签4"),
                                  QStringLiteral("标签3"), QStringLiteral("编辑框1")}));
  EXPECT_TRUE(desktop_.Urls().empty()) << "moving over a link opens nothing";

  // Shift+Tab from the editor steps back to 标签3, the last link in the chain.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
  auto* tutorial = window.findChild<QLabel*>(QStringLiteral("标签3"));
  ASSERT_EQ(QApplication::focusWidget(), tutorial);
  EXPECT_TRUE(tutorial->font().underline()) << "the link with the keyboard shows it";
  QTest::keyClick(tutorial, Qt::Key_Return);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
  auto* cookie_page = window.findChild<QLabel*>(QStringLiteral("标签4"));
  ASSERT_EQ(QApplication::focusWidget(), cookie_page);
  // The underline belongs to keyboard focus alone and goes when focus moves away.
  EXPECT_FALSE(tutorial->font().underline());
  QTest::keyClick(cookie_page, Qt::Key_Space);
  // Return on 标签3 opens the tutorial under the run directory, and Space on 标签4 opens the stored
  // page, in that order.
  EXPECT_EQ(
      desktop_.Urls(),
      (std::vector<QString>{ToQString(TutorialAddress(context_.runDirectory)),
                            QStringLiteral("https://detail.1688.com/offer/123456789012.html")}));
  EXPECT_TRUE(desktop_.Messages().empty());
}

}  // namespace
}  // namespace tessaly::testing
