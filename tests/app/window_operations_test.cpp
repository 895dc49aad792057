/*
 * Tests QtWindowOperations, the object MainWindow hands out so that a worker thread can read and
 * change its controls, show boxes and open URLs or paths. Each test runs the calls on a Worker
 * thread while the test thread keeps serving events, then checks the widgets or what desktop_
 * recorded. The tests also check that every desktop call landed on the UI thread, that boxes from
 * the worker are not modal, that ProcessEvents dispatches only on the UI thread, and that a
 * settings window opened from the worker blocks only the worker.
 */
#include <atomic>
#include <latch>
#include <thread>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "app/app_fixture.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_text.h"
#include "app/qt/settings_window.h"
#include "base/desktop.h"
#include "base/file_primitives.h"
#include "base/gbk.h"
#include "collect/cookie_file.h"
#include "text/text_primitives.h"

namespace tessaly::testing {
namespace {

// A worker thread that the test joins only after it has finished, while the
// application's events keep running (as the window's worker would find them).
class Worker {
 public:
  // The thread starts inside the initializer and sets finished_ only after the work returns.
  // finished_ is declared before thread_, so it is already built when the thread first runs.
  explicit Worker(std::function<void()> work)
      : thread_([this, work = std::move(work)] {
          work();
          finished_ = true;
        }) {}
  ~Worker() {
    // Waits through WaitUntil before joining, so this thread keeps serving events until the work
    // ends. The join then only reaps a thread that has finished.
    WaitUntil([this] { return finished_.load(); });
    thread_.join();
  }
  bool finished() const { return finished_; }

 private:
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

using WindowOperationsTest = AppTest;

TEST_F(WindowOperationsTest, StatusFromTheWorkerShowsWhileTheRunGoesOn) {
  MainWindow window(context_);
  QtWindowOperations& operations = window.Operations();
  // The latch holds the worker between its two status updates. The first text can then be checked
  // while the run is visibly still going.
  std::latch release(1);
  Worker worker([&] {
    operations.SetStatus("共检测到 2 个宝贝，正在下载第 1 个"_gbk);
    release.wait();
    operations.SetStatus("下载完毕,点击查看！"_gbk);
  });
  EXPECT_TRUE(WaitUntil([&] {
    return window.StatusLabel().text() == QStringLiteral("共检测到 2 个宝贝，正在下载第 1 个");
  }));
  EXPECT_FALSE(worker.finished());
  release.count_down();
  EXPECT_TRUE(WaitUntil([&] { return worker.finished(); }));
  EXPECT_EQ(window.StatusLabel().text(), QStringLiteral("下载完毕,点击查看！"));
}

TEST_F(WindowOperationsTest, WorkerReadsAndWritesTheControls) {
  MainWindow window(context_);
  window.LinkBox().setPlainText(QStringLiteral("a\nb"));
  window.CategoryBox().setText(QStringLiteral("女装"));
  // Only the description-images box is unticked, so exactly one of the four readings should be
  // false.
  window.CheckBoxOf(CheckBox::kDescriptionImages).setChecked(false);
  QtWindowOperations& operations = window.Operations();

  Text links;
  Text category;
  // Zeroed and sized so that each box's index fits. The expectations read slots 1 to 4.
  bool ticked[5] = {};
  {
    // The inner scope ends with Worker's destructor, so every value the worker wrote is complete
    // after the closing brace.
    Worker worker([&] {
      links = operations.LinkText();
      category = operations.CategoryText();
      for (CheckBox box : {CheckBox::kMainImages, CheckBox::kSkuImages,
                           CheckBox::kDescriptionImages, CheckBox::kProductInfo}) {
        ticked[static_cast<int>(box)] = operations.IsTicked(box);
      }
      operations.SetStartEnabled(false);
    });
  }
  EXPECT_EQ(links, "a\nb");
  EXPECT_EQ(category, "\xC5\xAE\xD7\xB0");  // 女装 in GBK
  EXPECT_TRUE(ticked[1]);
  EXPECT_TRUE(ticked[2]);
  EXPECT_FALSE(ticked[3]);
  EXPECT_TRUE(ticked[4]);
  EXPECT_FALSE(window.StartButton().isEnabled());

  {
    Worker worker([&] { operations.SetStartEnabled(true); });
  }
  EXPECT_TRUE(window.StartButton().isEnabled());
}

TEST_F(WindowOperationsTest, MessageBoxesAreModalOnlyForTheUiThread) {
  MainWindow window(context_);
  QtWindowOperations& operations = window.Operations();
  int workerAnswer = 0;
  {
    // A box from the worker with an empty caption comes out as "信息：" and not modal, while the call
    // on the UI thread keeps its own caption and is modal. Both calls return 1.
    Worker worker([&] { workerAnswer = operations.ShowMessage("网络似乎有问题！"_gbk, 0, {}); });
  }
  const int uiAnswer =
      operations.ShowMessage("有新版本了，建议更新\r\nhttps://x"_gbk, 0, "提示"_gbk);

  EXPECT_EQ(workerAnswer, 1);
  EXPECT_EQ(uiAnswer, 1);
  const auto messages = desktop_.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, QStringLiteral("网络似乎有问题！"));
  EXPECT_EQ(messages[0].caption, QStringLiteral("信息："));
  EXPECT_FALSE(messages[0].modal);
  // The CRLF in the GBK text shows as a single LF.
  EXPECT_EQ(messages[1].text, QStringLiteral("有新版本了，建议更新\nhttps://x"));
  EXPECT_EQ(messages[1].caption, QStringLiteral("提示"));
  EXPECT_TRUE(messages[1].modal);
  EXPECT_TRUE(desktop_.AllOnUiThread());
}

TEST_F(WindowOperationsTest, BrowserAndFileManagerOpenFromEitherThread) {
  MainWindow window(context_);
  // Using the operations through a Desktop reference checks that the base interface sends its
  // calls the same way.
  Desktop& desktop = window.Operations();
  {
    Worker worker([this, &desktop] {
      desktop.OpenUrl("https://detail.1688.com/offer/123456789012.html");
      desktop.ShellOpen(ConcatText(context_.runDirectory, "/阿里巴巴"_gbk));
    });
  }
  desktop.OpenUrl("http://www.1688.com");

  EXPECT_EQ(desktop_.Urls(),
            (std::vector<QString>{QStringLiteral("https://detail.1688.com/offer/123456789012.html"),
                                  QStringLiteral("http://www.1688.com")}));
  EXPECT_EQ(desktop_.Paths(),
            std::vector<QString>{RunDirectoryPath() + QStringLiteral("/阿里巴巴")});
  EXPECT_TRUE(desktop_.AllOnUiThread());
}

TEST_F(WindowOperationsTest, ProcessEventsDispatchesOnlyOnTheUiThread) {
  MainWindow window(context_);
  QtWindowOperations& operations = window.Operations();
  bool dispatched = false;
  // A zero-delay timer puts an event in the UI thread's queue. It fires only if that queue is
  // dispatched.
  QTimer::singleShot(0, &window, [&] { dispatched = true; });

  // On the worker it returns at once, without touching the user-interface queue;
  // this thread does not dispatch anything meanwhile.
  std::atomic<bool> returned{false};
  std::thread worker([&] {
    operations.ProcessEvents();
    returned = true;
  });
  // Polls for up to about a second by sleeping, not by processing events, so the queued timer
  // cannot fire on this thread in the meantime.
  for (int i = 0; i < 1000 && !returned; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(returned);
  EXPECT_FALSE(dispatched);
  // Covers the case where the poll timed out, so that join does not block on a worker that is
  // still running.
  WaitUntil([&] { return returned.load(); });
  worker.join();

  dispatched = false;
  QTimer::singleShot(0, &window, [&] { dispatched = true; });
  // The same call on the UI thread does dispatch the pending timer.
  operations.ProcessEvents();
  EXPECT_TRUE(dispatched);
}

TEST_F(WindowOperationsTest, SettingsWindowFromTheWorkerBlocksOnlyTheWorker) {
  ASSERT_TRUE(WriteCookieFile(context_, "cna=abc; _tb_token_=xyz"));
  MainWindow window(context_);
  QtWindowOperations& operations = window.Operations();
  Worker worker([&] { operations.OpenSettingsWindow(); });

  // The settings window appears on the UI thread for the worker, so the test polls until it
  // exists.
  ASSERT_TRUE(WaitUntil([] { return OpenWindow<SettingsWindow>() != nullptr; }));
  SettingsWindow* settings = OpenWindow<SettingsWindow>();
  EXPECT_EQ(settings->Editor().toPlainText(), QStringLiteral("cna=abc; _tb_token_=xyz"));
  // Only the worker waits: the main window still takes input.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // Pressing the status label opens a path, which shows the main window still handles input while
  // the worker is blocked.
  PressLeft(window.StatusLabel());
  EXPECT_EQ(desktop_.Paths().size(), 1u);
  // The predicate is never true, so this only runs events for 50 ms. The worker must still be
  // waiting at the end of it.
  WaitUntil([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_FALSE(worker.finished());

  // Closing is queued on the settings window. After it closes, the worker's OpenSettingsWindow
  // returns and the worker finishes.
  QTimer::singleShot(0, settings, &QWidget::close);
  EXPECT_TRUE(WaitUntil([&] { return worker.finished(); }));
}

}  // namespace
}  // namespace tessaly::testing
