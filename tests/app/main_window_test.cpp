/*
 * Tests of the main window, built on the app fixture. Each test constructs a MainWindow on the
 * fixture's run context, acts on it with synthetic keys, clicks or direct calls, and checks its
 * widgets, the files in the run directory and the messages the recording desktop received. Tests
 * that run a collection connect a FixtureMarketplace to the context through MarketplaceSeams, then
 * pump events with WaitUntil until a picture is requested, a message arrives or a window opens.
 * Windows that block whoever opens them, such as the settings and author windows, are registered
 * with CloseWhenOpen before the action that opens them, so the action returns once they have been
 * inspected and closed.
 */
#include "app/qt/main_window.h"

#include <atomic>
#include <filesystem>
#include <initializer_list>
#include <thread>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "app/app_fixture.h"
#include "app/qt/author_window.h"
#include "app/qt/qt_text.h"
#include "app/qt/settings_window.h"
#include "app/window_table.h"
#include "base/file_primitives.h"
#include "base/gbk.h"
#include "base/stop_signal.h"
#include "collect/addresses.h"
#include "support/fixture_marketplace.h"
#include "support/product_factory.h"
#include "support/temp_dir.h"
#include "text/text_primitives.h"

namespace tessaly::testing {
namespace {

const QString kHomeFolder = QStringLiteral("阿里巴巴");

// Tries label, button, single-line edit and multi-line edit in that order and gives an empty
// string for any other widget, so an expected empty caption also matches a control of another
// type.
QString Caption(const QWidget& control) {
  if (auto* label = qobject_cast<const QLabel*>(&control)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(&control)) return button->text();
  if (auto* line = qobject_cast<const QLineEdit*>(&control)) return line->text();
  if (auto* edit = qobject_cast<const QPlainTextEdit*>(&control)) return edit->toPlainText();
  return {};
}

// Searches every QAction below the window, menu items included, by exact text; the first match in
// child order wins, and nullptr comes back when none matches.
QAction* ActionNamed(QWidget& window, const QString& text) {
  for (QAction* action : window.findChildren<QAction*>()) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

using MainWindowTest = AppTest;

TEST_F(MainWindowTest, ControlsHaveTheirNamesCaptionsPlacesAndSizes) {
  struct Expected {
    const char* name;
    const char* caption;
    QRect place;
  };
  // Places are x, y, width and height in the central widget's coordinates; for example, 按钮2 covers
  // x 904 to 999 and y 5 to 36.
  const Expected controls[] = {
      {"标签2", "宝贝链接", {8, 10, 236, 24}},
      {"图片框1", "", {80, 15, 16, 16}},
      {"按钮2", "清空列表", {904, 5, 96, 32}},
      {"编辑框1", "", {8, 43, 992, 496}},
      {"标签1", "", {10, 558, 344, 40}},
      {"标签3", "分类名(可不填)", {626, 566, 120, 32}},
      {"编辑框2", "", {752, 560, 104, 40}},
      {"按钮1", "开始采集", {881, 559, 120, 40}},
      // Each tick box ends where the next one begins.
      {"选择框1", "主图", {14, 612, 87, 32}},
      {"选择框2", "SKU图", {101, 612, 98, 32}},
      {"选择框3", "描述图", {199, 612, 104, 32}},
      {"选择框4", "宝贝信息（标题、货号、链接、ID、价格）", {308, 612, 516, 32}},
      {"标签4", "版本：1.0", {920, 622, 104, 48}},
  };
  MainWindow window(context_);
  window.show();
  for (const Expected& expected : controls) {
    SCOPED_TRACE(expected.name);
    // Controls are looked up by object name, so the names in the table bind the window to these
    // tests.
    auto* control = window.findChild<QWidget*>(QString::fromUtf8(expected.name));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(Caption(*control), QString::fromUtf8(expected.caption));
    EXPECT_EQ(control->geometry(), expected.place);
    // Every control must be a direct child of the central widget, which is what makes its geometry
    // comparable with the table.
    EXPECT_EQ(control->parentWidget(), window.centralWidget());
  }
  for (QCheckBox* box : window.findChildren<QCheckBox*>()) EXPECT_TRUE(box->isChecked());
  // The count check keeps a fifth tick box from passing unnoticed; the loop above proves only that
  // every box present starts ticked.
  EXPECT_EQ(window.findChildren<QCheckBox*>().size(), 4);
  EXPECT_FALSE(window.findChild<QLabel*>(QStringLiteral("图片框1"))->pixmap().isNull());
}

// Where the table's places overlap, a click toggles the box whose square or caption
// is under the mouse: x 105 is SKU图's square, x 203 描述图's.
TEST_F(MainWindowTest, AClickOnATickBoxTogglesThatBox) {
  MainWindow window(context_);
  window.show();
  QWidget& client = *window.centralWidget();
  struct Case {
    int x;
    const char* box;
  };
  // y 628 lies in the tick boxes' row, 612 to 643. x 105 falls in 选择框2's place, 101 to 198, and x
  // 203 in 选择框3's, 199 to 302; each is a few pixels past the box's start.
  for (const Case& c :
       {Case{20, "选择框1"}, Case{105, "选择框2"}, Case{203, "选择框3"}, Case{310, "选择框4"}}) {
    SCOPED_TRACE(c.x);
    const QPoint point(c.x, 628);
    // childAt returns the topmost child under the point, so this checks that the intended box is
    // the one hit and not a neighbour.
    QWidget* hit = client.childAt(point);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->objectName(), QString::fromUtf8(c.box));
    auto* box = qobject_cast<QCheckBox*>(hit);
    ASSERT_NE(box, nullptr);
    const bool before = box->isChecked();
    // The events use the box's own coordinates, because a QAbstractButton toggles only when the
    // release falls inside its hit area.
    const QPoint local = hit->mapFrom(&client, point);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), QPointF(hit->mapToGlobal(local)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(local),
                        QPointF(hit->mapToGlobal(local)), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(hit, &press);
    QApplication::sendEvent(hit, &release);
    EXPECT_NE(box->isChecked(), before);
  }
}

TEST_F(MainWindowTest, WindowIsFixedAndEveryControlFitsBelowTheMenuBar) {
  MainWindow window(context_);
  window.show();
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Tessaly by：Morvane"));
  EXPECT_EQ(window.size(), QSize(1018, 731));
  // The central widget starts at or below the menu bar's bottom edge, so the menu covers no
  // control.
  EXPECT_GE(window.centralWidget()->y(), window.menuBar()->geometry().bottom());
  // Equal minimum and maximum sizes mean the user cannot resize the window.
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  const QRect client = window.centralWidget()->rect();
  for (QWidget* control :
       window.centralWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    // 标签4 is defined wider than the window; only its empty right end is cut.
    EXPECT_LE(control->geometry().bottom(), client.bottom()) << control->objectName().toStdString();
  }
  // The maximize button is missing while minimize and close remain, matching the fixed size.
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(window.windowIcon().isNull());
}

TEST_F(MainWindowTest, ClosingTheWindowEndsTheProgram) {
  MainWindow window(context_);
  window.show();
  bool closed = false;
  // With no run going, close() emits closed at once and shows no quit question; the slot runs
  // synchronously because sender and receiver share a thread.
  QObject::connect(&window, &MainWindow::closed, [&] { closed = true; });
  window.close();
  EXPECT_TRUE(closed);
  EXPECT_EQ(window.QuitQuestion(), nullptr) << "asked without a run";
}

// Esc, wherever the keyboard is in the main window, leaves the window and its links
// as they are; in a dialog it still cancels.
TEST_F(MainWindowTest, EscNeverClosesTheMainWindowButStillClosesADialog) {
  MainWindow window(context_);
  window.show();
  // Making the window active lets window-level shortcuts see the key presses, as they would for a
  // user.
  QApplication::setActiveWindow(&window);
  bool closed = false;
  QObject::connect(&window, &MainWindow::closed, [&] { closed = true; });
  const QString links = QStringLiteral(
      "https://detail.1688.com/offer/123456789012.html\n"
      "https://detail.1688.com/offer/123456789013.html\n"
      "https://detail.1688.com/offer/123456789014.html");
  window.LinkBox().setPlainText(links);
  for (QWidget* focus : std::initializer_list<QWidget*>{&window.LinkBox(), &window.CategoryBox(),
                                                        &window.CheckBoxOf(CheckBox::kMainImages),
                                                        &window.StartButton()}) {
    SCOPED_TRACE(focus->objectName().toStdString());
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_Escape);
    // processEvents lets any posted close take effect before the window is checked.
    QApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(closed);
  }
  EXPECT_EQ(window.LinkBox().toPlainText(), links);

  bool done = false;
  // done is set by the callback once the settings window has been closed, so Esc in its editor
  // must end that dialog.
  window.ShowSettingsWindow(false, [&done] { done = true; });
  SettingsWindow* settings = window.OpenSettings();
  ASSERT_NE(settings, nullptr);
  settings->Editor().setFocus();
  QTest::keyClick(&settings->Editor(), Qt::Key_Escape);
  EXPECT_TRUE(WaitUntil([&done] { return done; }));
  EXPECT_TRUE(window.isVisible());
}

// The link box is kept beside the program as it changes and comes back at the next
// start; 清空列表 empties the kept copy too.
TEST_F(MainWindowTest, TheLinksSurviveARestartUntilTheListIsCleared) {
  // The draft lives in the run directory. It is written as GBK with CRLF line ends, as the
  // expected bytes below show.
  const std::string draft = InRunDirectory("链接草稿.txt");
  const QString typed = QStringLiteral("https://detail.1688.com/offer/123456789012.html");
  {
    MainWindow window(context_);
    window.show();
    EXPECT_TRUE(window.LinkBox().toPlainText().isEmpty());
    window.LinkBox().setFocus();
    QTest::keyClicks(&window.LinkBox(), typed);
    QTest::keyClick(&window.LinkBox(), Qt::Key_Return);
    // insertPlainText bypasses key events, so the draft must follow every change of the text and
    // not only key presses.
    window.LinkBox().insertPlainText(QStringLiteral("第二行"));  // as a paste puts it
    const std::string expected =
        "https://detail.1688.com/offer/123456789012.html\r\n" + Utf8ToGbk("第二行");
    // The draft is written after a delay, so the test polls until the bytes match; the Return
    // typed in the box appears as \r\n in the file.
    EXPECT_TRUE(WaitUntil([&] { return ReadNativeFile(draft) == expected; }))
        << ReadNativeFile(draft);
    // Typed just before the close, inside the box's delay: kept all the same.
    QTest::keyClicks(&window.LinkBox(), QStringLiteral("!"));
    window.close();
    // Checked immediately, without WaitUntil: closing must write out text that is still waiting on
    // the delay.
    EXPECT_EQ(ReadNativeFile(draft), expected + "!");
  }
  {
    MainWindow window(context_);
    // At the next start the draft is read back: CRLF becomes a newline in the box and the GBK
    // bytes become text again.
    EXPECT_EQ(window.LinkBox().toPlainText(), typed + QStringLiteral("\n第二行!"));
    // A real mouse click on 按钮2 rather than click(), so the clear goes the way a user's does.
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("按钮2")), Qt::LeftButton);
    EXPECT_TRUE(window.LinkBox().toPlainText().isEmpty());
    // Clearing leaves an empty file in place rather than removing it.
    EXPECT_TRUE(NativeExists(draft));
    EXPECT_EQ(ReadNativeFile(draft), "");
  }
  // A third window confirms that the emptied draft gives an empty box.
  MainWindow window(context_);
  EXPECT_TRUE(window.LinkBox().toPlainText().isEmpty());
}

// A draft that cannot be written costs the seller nothing but the kept copy: the box
// works on, and no box interrupts the typing.
TEST_F(MainWindowTest, ADraftThatCannotBeWrittenIsNotInTheWay) {
  // A directory in the draft's place makes every write of the draft fail.
  std::filesystem::create_directories(InRunDirectory("链接草稿.txt"));
  MainWindow window(context_);
  window.show();
  EXPECT_TRUE(window.LinkBox().toPlainText().isEmpty());
  QTest::keyClicks(&window.LinkBox(), QStringLiteral("123456789012.html"));
  window.close();
  // The typed text stays in the box; the window object is still alive after close().
  EXPECT_EQ(window.LinkBox().toPlainText(), QStringLiteral("123456789012.html"));
  // A failed draft write sends no message through the desktop services.
  EXPECT_TRUE(desktop_.Messages().empty());
}

// Closed while a picture stalls, the window asks first: 否 (Esc or Enter) keeps the
// run going; 是 stops it as a stop does, and only then does the window close.
TEST_F(MainWindowTest, ClosingDuringARunAsksAndStopsOnlyOnYes) {
  // MarketplaceSeams routes the context's fetches to the fixture marketplace. stall keeps the
  // request for the second gallery picture open, so the run stays busy.
  FixtureMarketplace marketplace;
  MarketplaceSeams seams(marketplace, context_);
  FixtureProduct product = MakeProduct("130000000003", {.title = "问一下", .gallery = 2});
  marketplace.AddProduct(product);
  const auto stall = marketplace.StallPicture(product.gallery_images[1]);
  MainWindow window(context_);
  window.show();
  bool closed = false;
  QObject::connect(&window, &MainWindow::closed, [&] { closed = true; });
  window.LinkBox().setPlainText(
      QString::fromStdString(FixtureMarketplace::ProductLink(product.id)));
  window.StartButton().click();
  // asked becomes true once the run has requested the stalled picture; from then on the run is
  // known to be in progress.
  ASSERT_TRUE(WaitUntil([&stall] { return stall->asked.load(); }));

  // Escape and Return each answer no, so neither key ends the run.
  for (const Qt::Key no : {Qt::Key_Escape, Qt::Key_Return}) {
    window.close();
    QMessageBox* question = window.QuitQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), QStringLiteral("采集正在进行，确定要退出吗？"));
    QTest::keyClick(question, no);
    // The question goes away after the answer is handled, so the test waits for QuitQuestion to
    // return null again.
    EXPECT_TRUE(WaitUntil([&window] { return window.QuitQuestion() == nullptr; }));
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(closed);
    // While the start button is disabled, the run is still going.
    EXPECT_FALSE(window.StartButton().isEnabled()) << "the run went on";
  }

  window.close();
  QMessageBox* question = window.QuitQuestion();
  ASSERT_NE(question, nullptr);
  QAbstractButton* yes = question->button(QMessageBox::Yes);
  ASSERT_NE(yes, nullptr);
  EXPECT_EQ(yes->text(), QStringLiteral("是"));
  yes->setFocus();
  // Space on the focused 是 button presses it as a user would; closed is expected only after the
  // run has stopped.
  QTest::keyClick(yes, Qt::Key_Space);
  EXPECT_TRUE(WaitUntil([&closed] { return closed; }));
  EXPECT_FALSE(window.isVisible());
  // ended is still false, so stopping did not wait for the stalled picture to finish.
  EXPECT_FALSE(stall->ended) << "the stop waited for the stalled picture";
  const std::string tree = DescribeTree(run_directory_.path());
  // No file with ".tessaly-" in its name may remain anywhere under the run directory.
  EXPECT_EQ(tree.find(".tessaly-"), std::string::npos) << tree;
  const std::string list = ReadNativeFile(InRunDirectory("阿里巴巴/商品清单.csv"));
  // The product list in the category folder records that the collection was aborted.
  EXPECT_NE(list.find("采集被中止"), std::string::npos) << list;
}

// Closed while a picture stalls: the run stops at once, and its temporary files go.
TEST_F(MainWindowTest, ClosingDuringARunStopsItAndLeavesNoTemporaryFile) {
  FixtureMarketplace marketplace;
  MarketplaceSeams seams(marketplace, context_);
  FixtureProduct product = MakeProduct("130000000001", {.title = "停住", .gallery = 2});
  marketplace.AddProduct(product);
  const auto stall = marketplace.StallPicture(product.gallery_images[1]);
  MainWindow window(context_);
  window.show();
  window.LinkBox().setPlainText(
      QString::fromStdString(FixtureMarketplace::ProductLink(product.id)));
  window.StartButton().click();
  ASSERT_TRUE(WaitUntil([&stall] { return stall->asked.load(); }));

  window.close();
  // StopRun is called straight after close, so the stop is checked without answering any question.
  window.StopRun();

  EXPECT_FALSE(stall->ended) << "the stop waited for the stalled picture";
  const std::string tree = DescribeTree(run_directory_.path());
  EXPECT_EQ(tree.find(".tessaly-"), std::string::npos) << tree;
  // The product's folder remains; only its temporary files are gone.
  EXPECT_NE(tree.find("停住/"), std::string::npos) << tree;
}

// A run in which a picture failed ends with the completion status and then one box.
TEST_F(MainWindowTest, ARunWithFailuresEndsWithOneBoxNamingTheLog) {
  FixtureMarketplace marketplace;
  MarketplaceSeams seams(marketplace, context_);
  FixtureProduct product = MakeProduct("130000000002", {.title = "失败", .gallery = 1});
  marketplace.AddProduct(product);
  // A 404 for the only gallery picture makes the run end with exactly one failed picture.
  marketplace.SetImageStatus(product.gallery_images[0], 404);
  MainWindow window(context_);
  window.show();
  window.LinkBox().setPlainText(
      QString::fromStdString(FixtureMarketplace::ProductLink(product.id)));
  window.StartButton().click();

  // The run ends on its own thread, so the test waits for the message produced by its end.
  ASSERT_TRUE(WaitUntil([this] { return !desktop_.Messages().empty(); }));
  EXPECT_EQ(window.StatusLabel().text(), QStringLiteral("下载完毕,点击查看！"));
  const auto messages = desktop_.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].caption, QStringLiteral("提示"));
  EXPECT_TRUE(messages[0].text.contains(QStringLiteral("1 张图片未能下载")))
      << messages[0].text.toStdString();
  EXPECT_TRUE(messages[0].text.contains(QStringLiteral("采集日志.txt")));
  EXPECT_TRUE(NativeExists(InRunDirectory("采集日志.txt")));
  // StopRun is called before the window and the marketplace go out of scope.
  window.StopRun();
}

TEST_F(MainWindowTest, FontsAndLinkBoxLook) {
  MainWindow window(context_);
  for (const char* name : {"标签2", "按钮1", "选择框1", "选择框2", "选择框3", "选择框4"}) {
    SCOPED_TRACE(name);
    const QFont font = window.findChild<QWidget*>(QString::fromUtf8(name))->font();
    // A pixel size rather than a point size keeps the text at the same number of pixels on any
    // screen.
    EXPECT_EQ(font.pixelSize(), 15);
    EXPECT_EQ(font.weight(), QFont::Normal);
  }
  EXPECT_EQ(window.StatusLabel().font().weight(), QFont::Bold);
  EXPECT_EQ(window.StatusLabel().cursor().shape(), Qt::PointingHandCursor);
  QPlainTextEdit& links = window.LinkBox();
  EXPECT_EQ(links.font().weight(), QFont::Light);
  EXPECT_EQ(links.font().pixelSize(), 15);
  // With no wrapping and both scroll bars always shown, each link stays on one visual line.
  EXPECT_EQ(links.lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(links.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(links.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(MainWindowTest, StartUpCreatesTheDefaultCategoryFolder) {
  MainWindow window(context_);
  // The constructor alone creates the category folder, without show() and without any message.
  EXPECT_TRUE(NativeIsDirectory(InRunDirectory("阿里巴巴")));
  EXPECT_TRUE(desktop_.Messages().empty());
}

TEST_F(MainWindowTest, StartUpLeavesAnExistingFolderOrFileOfThatNameAlone) {
  {
    // A file with the folder's name is left untouched, and the window still starts without a
    // message.
    WriteNativeFile(InRunDirectory("阿里巴巴"), "not a folder");
    MainWindow window(context_);
    EXPECT_FALSE(NativeIsDirectory(InRunDirectory("阿里巴巴")));
    EXPECT_EQ(ReadNativeFile(InRunDirectory("阿里巴巴")), "not a folder");
  }
  // A second run directory where the folder already exists with a file inside shows that an
  // existing folder is neither emptied nor recreated.
  TempDir other;
  RunContext otherContext(other.gbk_path());
  // MakeDirectory takes a GBK path, built by joining the GBK directory and the folder name.
  ASSERT_TRUE(MakeDirectory(ConcatText(other.gbk_path(), "/阿里巴巴"_gbk)));
  WriteNativeFile(other.Join("阿里巴巴/kept.txt"), "kept");
  MainWindow window(otherContext);
  EXPECT_EQ(ReadNativeFile(other.Join("阿里巴巴/kept.txt")), "kept");
  EXPECT_TRUE(desktop_.Messages().empty());
}

TEST_F(MainWindowTest, ClearButtonEmptiesOnlyTheLinkBox) {
  MainWindow window(context_);
  auto* clear = window.findChild<QPushButton*>(QStringLiteral("按钮2"));
  clear->click();
  EXPECT_TRUE(window.LinkBox().toPlainText().isEmpty());

  window.LinkBox().setPlainText(
      QStringLiteral("https://detail.1688.com/offer/123456789012.html\n"));
  window.CategoryBox().setText(QStringLiteral("女装"));
  // The category and tick-box changes must survive the clear, which touches only the link box.
  window.CheckBoxOf(CheckBox::kSkuImages).setChecked(false);
  clear->click();
  EXPECT_TRUE(window.LinkBox().toPlainText().isEmpty());
  EXPECT_EQ(window.CategoryBox().text(), QStringLiteral("女装"));
  EXPECT_FALSE(window.CheckBoxOf(CheckBox::kSkuImages).isChecked());
  EXPECT_TRUE(window.CheckBoxOf(CheckBox::kMainImages).isChecked());
}

TEST_F(MainWindowTest, StatusLabelAndMenuOpenTheRunDirectoryItself) {
  MainWindow window(context_);  // "阿里巴巴" now exists below the run directory
  // The status label's press and the menu item each open the run directory itself rather than the
  // category folder inside it, so the two requests record two equal paths.
  PressLeft(window.StatusLabel());
  ActionNamed(window, QStringLiteral("打开下载目录"))->trigger();
  EXPECT_EQ(desktop_.Paths(), (std::vector<QString>{RunDirectoryPath(), RunDirectoryPath()}));
}

TEST_F(MainWindowTest, HelpPictureShowsTheLinkHint) {
  MainWindow window(context_);
  PressLeft(*window.findChild<QLabel*>(QStringLiteral("图片框1")));
  const auto messages = desktop_.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text,
            QStringLiteral("小提示：仅支持阿里巴巴的宝贝链接，不支持国际站，其他的链接是无效的喔，"
                           "链接一行一个。"));
  EXPECT_EQ(messages[0].caption, QStringLiteral("温馨提示"));
  // The hint box is requested as modal.
  EXPECT_TRUE(messages[0].modal);
}

TEST_F(MainWindowTest, MenuBarShowsSettingsAndShortcutsOnly) {
  MainWindow window(context_);
  window.show();
  QStringList shown;
  QStringList defined;
  // The third menu is defined but not shown; its items can still be reached through findChildren,
  // which ActionNamed relies on.
  for (QAction* action : window.menuBar()->actions()) {
    defined << action->text();
    if (action->isVisible()) shown << action->text();
  }
  EXPECT_EQ(shown, (QStringList{QStringLiteral("设置"), QStringLiteral("快捷")}));
  EXPECT_EQ(defined,
            (QStringList{QStringLiteral("设置"), QStringLiteral("快捷"), QStringLiteral("关于")}));

  // Index 2 is the hidden menu, whose submenu holds the author and version items.
  QMenu* about = window.menuBar()->actions().at(2)->menu();
  ASSERT_NE(about, nullptr);
  QStringList items;
  for (QAction* action : about->actions()) items << action->text();
  EXPECT_EQ(items, (QStringList{QStringLiteral("作者信息"), QStringLiteral("当前版本:1.0")}));
}

TEST_F(MainWindowTest, HomePageItemOpensThePlainHttpHomePage) {
  MainWindow window(context_);
  ActionNamed(window, QStringLiteral("阿里巴巴官网"))->trigger();
  EXPECT_EQ(desktop_.Urls(), std::vector<QString>{ToQString(HomePageAddress(false))});
  EXPECT_TRUE(desktop_.Urls()[0].startsWith(QStringLiteral("http://")));
}

TEST_F(MainWindowTest, HiddenAuthorItemStillOpensTheAuthorWindow) {
  MainWindow window(context_);
  QString caption;
  QRect place;
  QSize size;
  // Values are copied out inside inspect, because the author window is closed right after it runs;
  // they are checked once trigger returns.
  CloseWhenOpen<AuthorWindow>([&](AuthorWindow& author) {
    auto* label = author.findChild<QLabel*>(QStringLiteral("标签1"));
    caption = label->text();
    place = label->geometry();
    size = author.size();
    EXPECT_EQ(author.windowTitle(), QStringLiteral("作者信息"));
  });
  ActionNamed(window, QStringLiteral("作者信息"))->trigger();
  EXPECT_EQ(caption, QStringLiteral("作者：Morvane\n"));
  EXPECT_EQ(place, QRect(144, 104, 152, 40));
  EXPECT_EQ(size, QSize(423, 317));
}

// The wall's settings window is the main window's, takes the keyboard as the menu's
// does (typed text, Ctrl+V, Tab to 保存 and Space), and is the only one: a second
// run's request and the menu bring the same window to the front.
TEST_F(MainWindowTest, TheWallsSettingsWindowTakesTypedAndPastedCookies) {
  FixtureMarketplace marketplace;
  MarketplaceSeams seams(marketplace, context_);
  FixtureProduct product = MakeProduct("130000000003", {.title = "被拦截"});
  // A product marked with wall stops the run at the wall, which opens the settings window for new
  // cookies.
  product.wall = true;
  marketplace.AddProduct(product);
  MainWindow window(context_);
  window.show();
  window.LinkBox().setPlainText(
      QString::fromStdString(FixtureMarketplace::ProductLink(product.id)));
  window.StartButton().click();

  // A 20 s limit, longer than the default, gives the run time to reach the wall.
  ASSERT_TRUE(
      WaitUntil([] { return OpenWindow<SettingsWindow>() != nullptr; }, std::chrono::seconds(20)));
  SettingsWindow* settings = OpenWindow<SettingsWindow>();
  EXPECT_EQ(settings, window.OpenSettings());
  EXPECT_EQ(settings->parentWidget(), &window) << "owned by the main window";
  EXPECT_TRUE(settings->isWindow());
  // The window system keeps it in front of the main window.
  ASSERT_NE(settings->windowHandle(), nullptr);
  // With the main window as its transient parent, the window system keeps the settings window
  // above it.
  EXPECT_EQ(settings->windowHandle()->transientParent(), window.windowHandle());
  EXPECT_EQ(window.StatusLabel().text(), QStringLiteral("遇到防采集，请更新cookies"));
  ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
  // The editor has the focus as soon as the window is active, so typing needs no click first.
  ASSERT_EQ(QApplication::focusWidget(), &settings->Editor());

  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("cna=typed; "));
  QGuiApplication::clipboard()->setText(QStringLiteral("_tb_token_=pasted"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  // Tab from the editor must land on 按钮1, the button that saves.
  ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("按钮1"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  // The saved file holds the typed text followed by the pasted text, in the order they went into
  // the editor.
  EXPECT_EQ(ReadNativeFile(InRunDirectory("阿里cookies.txt")), "cna=typed; _tb_token_=pasted");
  ASSERT_FALSE(desktop_.Messages().empty());
  EXPECT_EQ(desktop_.Messages().back().text, QStringLiteral("已保存"));

  // A second run's request: the same window in front, and the run waits for it.
  std::atomic<bool> second_returned{false};
  // A second thread asks for the settings window as another run would, and must stay blocked while
  // the window is open.
  std::thread second([&window, &second_returned] {
    window.Operations().OpenSettingsWindow();
    second_returned = true;
  });
  WaitUntil([] { return false; }, std::chrono::milliseconds(200));
  // After 200 ms of event processing the request has still not returned, because it waits on the
  // open window.
  EXPECT_FALSE(second_returned);
  // The menu's request too; it returns once the window is closed.
  std::size_t open_at_menu = 0;
  // Counting visible settings windows inside inspect shows that the menu reused the existing
  // window and did not open another.
  CloseWhenOpen<SettingsWindow>([&](SettingsWindow& shown) {
    EXPECT_EQ(&shown, settings);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (qobject_cast<SettingsWindow*>(widget) && widget->isVisible()) ++open_at_menu;
    }
  });
  ActionNamed(window, QStringLiteral("配置Cookies"))->trigger();
  EXPECT_EQ(open_at_menu, 1u);
  // Once CloseWhenOpen has closed the window, the blocked request from the second thread returns
  // as well.
  EXPECT_TRUE(WaitUntil([&second_returned] { return second_returned.load(); }));
  second.join();
  window.StopRun();
}

// 开始采集 with an export that cannot get the run past the wall: a box says which, the
// settings window opens instead, and the marketplace is never asked.
TEST_F(MainWindowTest, ACookieFileThatCannotBeUsedIsToldInsteadOfStarting) {
  FixtureMarketplace marketplace;
  MarketplaceSeams seams(marketplace, context_);
  FixtureProduct product = MakeProduct("130000000004", {.title = "不会采集"});
  marketplace.AddProduct(product);
  struct Case {
    const char* what;
    std::string file;
    std::string_view said;
  };
  // One file is cut off in the middle of its JSON; the other holds only another site's cookie.
  // Each must give its own table message.
  const Case cases[] = {
      {"cut short", R"([{"name":"cna","value":"abc","domain":".1688.co)",
       ui::kCookieFileUnreadable},
      {"another site's", R"([{"name":"a","value":"1","domain":".taobao.com"}])",
       ui::kCookieFileNoMarketplaceCookie},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cookie file is written before the window is built, so each case starts from its own
    // file.
    WriteNativeFile(InRunDirectory("阿里cookies.txt"), c.file);
    MainWindow window(context_);
    window.show();
    window.LinkBox().setPlainText(
        QString::fromStdString(FixtureMarketplace::ProductLink(product.id)));
    bool opened = false;
    CloseWhenOpen<SettingsWindow>([&](SettingsWindow& settings) {
      opened = true;
      EXPECT_EQ(settings.parentWidget(), &window);
      // The settings editor shows the file's contents exactly as written.
      EXPECT_EQ(settings.Editor().toPlainText(), QString::fromStdString(c.file));
    });
    window.StartButton().click();  // returns once the settings window is closed
    EXPECT_TRUE(opened);
    ASSERT_FALSE(desktop_.Messages().empty());
    EXPECT_EQ(desktop_.Messages().back().text, FromTable(c.said));
    EXPECT_EQ(desktop_.Messages().back().caption, QStringLiteral("提示"));
    // After the refusal the start button is enabled again and the status label is empty, as if no
    // run had been tried.
    EXPECT_TRUE(window.StartButton().isEnabled());
    EXPECT_TRUE(window.StatusLabel().text().isEmpty());
  }
  // Neither case sent a request to the marketplace.
  EXPECT_TRUE(marketplace.Requests().empty());
}

}  // namespace
}  // namespace tessaly::testing
