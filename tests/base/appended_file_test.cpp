/*
 * Tests the appended-file functions. AppendToFile adds bytes to a file, RewriteAppendedFile
 * replaces its content with whatever a callback returns, and ReadAppendedFile reads it back. One
 * test races appenders against a rewriter and checks that no line is lost or doubled. The other
 * checks that a failed append returns false and leaves the file as it was, using a directory in
 * the way or a FileSeams write fault.
 */
#include "base/appended_file.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/file_primitives.h"
#include "base/gbk.h"
#include "support/temp_dir.h"
#include "text/text_primitives.h"

namespace tessaly {
namespace {

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

class AppendedFileTest : public ::testing::Test {
 protected:
  Text PathOf(const char* utf8Name) const {
    return ConcatText(dir_.gbk_path(), kPathSeparator, Utf8ToGbk(utf8Name));
  }

  testing::TempDir dir_;
  FileSeams seams_;
};

// Several runs add lines while one of them replaces the file again and again, as
// it does to drop a superseded line: every line added is there once in the end.
TEST_F(AppendedFileTest, LinesAddedAtOnceAllStayWhileTheFileIsRewritten) {
  const Text path = PathOf("采集记录.txt");
  constexpr int kWriters = 4;
  constexpr int kLines = 150;
  std::atomic<bool> adding{true};
  std::atomic<int> rewrites{0};
  std::thread rewriter([&] {
    while (adding) {
      EXPECT_TRUE(RewriteAppendedFile(
          path, [](const Bytes& bytes) { return std::optional<Bytes>(bytes); }));
      ++rewrites;
    }
  });
  std::vector<std::thread> writers;
  std::multiset<std::string> expected;
  for (int writer = 0; writer < kWriters; ++writer) {
    for (int line = 0; line < kLines; ++line) {
      expected.insert(std::to_string(writer) + "-" + std::to_string(line));
    }
    // The writers start only after the first rewrite, so the appends overlap the rewrite loop.
    writers.emplace_back([writer, &path, &rewrites] {
      while (rewrites == 0) std::this_thread::yield();  // the rewrites are under way
      for (int line = 0; line < kLines; ++line) {
        const std::string text = std::to_string(writer) + "-" + std::to_string(line) + "\r\n";
        EXPECT_TRUE(AppendToFile(path, BytesOf(text)));
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  adding = false;
  rewriter.join();

  const Bytes bytes = ReadAppendedFile(path);
  const std::string text(bytes.begin(), bytes.end());
  std::multiset<std::string> lines;
  // Splits on CRLF. A torn line without its CRLF fails the assertion and prints the remaining
  // text.
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = text.find("\r\n", from);
    ASSERT_NE(end, std::string::npos) << text.substr(from);
    lines.insert(text.substr(from, end - from));
    from = end + 2;
  }
  // A multiset comparison catches duplicates as well as losses.
  EXPECT_EQ(lines, expected);
}

TEST_F(AppendedFileTest, AnAdditionThatCannotBeWrittenFailsAndLeavesTheFile) {
  const Text path = PathOf("采集记录.txt");
  const std::string native = GbkToUtf8(path);
  struct Case {
    const char* what;
    std::function<void()> arrange;
  };
  const std::vector<Case> cases = {
      {"a folder in the file's place",
       [&] { std::filesystem::create_directory(testing::NativePath(native)); }},
      {"a full disk",
       [&] {
         testing::WriteNativeFile(native, "earlier\r\n");
         // The fault fires only for writes to this path. It takes effect because seams_ is passed
         // to AppendToFile.
         seams_.writeFault = [path](const Text& written) { return written == path; };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();

    EXPECT_FALSE(AppendToFile(path, BytesOf("added\r\n"), &seams_));

    // The directory is removed so the next case starts clear. In the full-disk case the earlier
    // content must still be there.
    if (testing::NativeIsDirectory(native)) {
      std::filesystem::remove(testing::NativePath(native));
    } else {
      EXPECT_EQ(testing::ReadNativeFile(native), "earlier\r\n");
    }
    // Clears the fault so it cannot leak into the next case.
    seams_.writeFault = {};
  }
}

}  // namespace
}  // namespace tessaly
