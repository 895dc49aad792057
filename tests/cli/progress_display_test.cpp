#include "cli/progress_display.h"

#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/scoped_language.h"

namespace tessaly::testing {
namespace {

using cli::ProgressDisplay;
using cli::TerminalColumns;

TEST(ProgressDisplayTest, ColumnsCountWideCharactersTwice) {
  struct Case {
    const char* text;
    std::size_t columns;
  };
  for (const Case& c : {
           Case{"", 0},
           Case{"(7 images saved)", 16},
           Case{"共检测到 2 个", 13},
           Case{"（已保存 7 张图片）", 19},
           Case{"…", 1},
       }) {
    EXPECT_EQ(TerminalColumns(c.text), c.columns) << c.text;
  }
}

std::string Written(std::FILE* file) {
  std::string text;
  std::rewind(file);
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
    text.push_back(static_cast<char>(c));
  return text;
}

// The same frames, with and without escape sequences: without, a shorter frame
// is followed by blanks over what the longer one left, in terminal columns.
TEST(ProgressDisplayTest, ALineIsRedrawnWithEscapesOnlyWhereTheTerminalShowsThem) {
  const ScopedLanguage chinese(true);
  struct Case {
    bool escapes;
    std::string written;
  };
  for (const Case& c : {
           Case{true,
                "\r\x1b[K共检测到 10 个宝贝  （已保存 0 张图片）"
                "\r\x1b[K第 2 个  （已保存 0 张图片）"
                "\r\x1b[K第 2 个  （已保存 0 张图片）\n"
                "下载完毕\n"},
           Case{false,
                "\r共检测到 10 个宝贝  （已保存 0 张图片）"
                "\r第 2 个  （已保存 0 张图片）" +
                    std::string(11, ' ') +
                    "\r第 2 个  （已保存 0 张图片）\n"
                    "下载完毕\n"},
       }) {
    SCOPED_TRACE(c.escapes);
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), &std::fclose);
    ASSERT_NE(out, nullptr);
    {
      ProgressDisplay display(out.get(), out.get(), true, c.escapes);
      display.Status("共检测到 10 个宝贝", true);
      display.Status("第 2 个", true);
      display.Status("下载完毕", false);
    }
    EXPECT_EQ(Written(out.get()), c.written);
  }
}

// A note ends the progress line; the next picture saved brings it back below the
// note, and the line that stays at the end shows what the summary will count.
TEST(ProgressDisplayTest, TheProgressComesBackAfterANoteAndEndsWithTheFinalCount) {
  const ScopedLanguage english(false);
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), &std::fclose);
  ASSERT_NE(out, nullptr);
  {
    ProgressDisplay display(out.get(), out.get(), true, true);
    display.Status("product 1", true);
    display.ImageSaved();
    display.Note("retry: x");
    display.ImageSaved();
    display.ImageSaved();
    display.Status("finished", false);
    // Nothing of the progress comes back after a milestone.
    display.ImageSaved();
  }
  const std::string written = Written(out.get());
  EXPECT_NE(written.find("\nretry: x\n\r\x1b[Kproduct 1  (2 images saved)"), std::string::npos)
      << written;
  const std::string end = "\r\x1b[Kproduct 1  (3 images saved)\nfinished\n";
  ASSERT_GE(written.size(), end.size());
  EXPECT_EQ(written.substr(written.size() - end.size()), end) << written;
}

// Statuses and notes carry titles and addresses from the page: a title's escape
// sequences, bell or carriage return never reach the terminal, the display's own
// redrawing escapes do.
TEST(ProgressDisplayTest, PageTextNeverReachesTheTerminalAsControlCharacters) {
  const ScopedLanguage english(false);
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), &std::fclose);
  ASSERT_NE(out, nullptr);
  {
    ProgressDisplay display(out.get(), out.get(), true, true);
    display.Status("\x1b]0;owned\x07第 1 个", true);
    display.Note(
        "page failed: \x1b[2J\rhttps://x/\xC2\x9B"
        "31m");
    display.Status("done\x1b[1m", false);
  }
  EXPECT_EQ(Written(out.get()),
            "\r\x1b[K]0;owned第 1 个  (0 images saved)"
            "\r\x1b[K]0;owned第 1 个  (0 images saved)\n"
            "page failed: [2Jhttps://x/31m\n"
            "done[1m\n");
}

}  // namespace
}  // namespace tessaly::testing
