#include "base/file_writer.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "base/file_primitives.h"
#include "base/gbk.h"
#include "support/temp_dir.h"
#include "text/text_primitives.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;

unsigned long ThisProcess() {
#ifdef _WIN32
  return GetCurrentProcessId();
#else
  return static_cast<unsigned long>(::getpid());
#endif
}

class FileWriterTest : public ::testing::Test {
 protected:
  Text PathOf(const char* utf8Name) const {
    return ConcatText(dir_.gbk_path(), kPathSeparator, Utf8ToGbk(utf8Name));
  }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(testing::NativePath(dir_.path()))) {
      names.insert(testing::Utf8Path(entry.path().filename()));
    }
    return names;
  }

  testing::TempDir dir_;
};

// A writer's temporary file waits for its commit without a handle, and a commit
// that replaces a file still reaches the disk first.
TEST_F(FileWriterTest, AClosedWriterStillCommitsOverANewOrAnOldFile) {
  for (const bool replaces : {false, true}) {
    SCOPED_TRACE(replaces ? "over an old file" : "a new file");
    const Text path = PathOf(replaces ? "旧.jpg" : "新.jpg");
    if (replaces) testing::WriteNativeFile(GbkToUtf8(path), "old content");
    FileWriter writer(path);
    const std::string content = "picture";
    ASSERT_TRUE(
        writer.Write(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()));

    writer.Close();

    EXPECT_TRUE(writer.Commit());
    EXPECT_EQ(testing::ReadNativeFile(GbkToUtf8(path)), content);
  }
}

// What a run killed mid-way leaves goes; what a running process writes stays, and
// so does every name the program would not have made.
TEST_F(FileWriterTest, RemovesOnlyTheLeftoversOfProcessesThatEnded) {
  // A writer of this process, under way: its name gives this process's seed.
  FileWriter live(PathOf("1.jpg"));
  ASSERT_TRUE(live.Opened());
  ASSERT_EQ(Names().size(), 1u);
  const std::string liveName = *Names().begin();
  unsigned long process = 0;
  unsigned seed = 0;
  unsigned counter = 0;
  ASSERT_EQ(std::sscanf(liveName.c_str(), ".tessaly-%lu-%x-%u.part", &process, &seed, &counter), 3)
      << liveName;
  ASSERT_EQ(process, ThisProcess());
  char otherSeed[16];
  std::snprintf(otherSeed, sizeof otherSeed, "%x", seed ^ 1u);

  // No system gives a process this number: above Linux's highest, odd for Windows.
  const std::string ended = "2147483645";
  const std::vector<std::string> removed = {
      ".tessaly-" + ended + "-1a2b3c4d-7.part",
      // This process's number with another seed: an earlier process that had it.
      ".tessaly-" + std::to_string(ThisProcess()) + "-" + otherSeed + "-3.part",
  };
  std::vector<std::string> kept = {
      liveName,
      "tessaly-" + ended + "-1a2b3c4d-7.part",
      ".tessaly-" + ended + "-1a2b3c4d-7.part.jpg",
      ".tessaly-" + ended + "-1A2B3C4D-9.part",
      ".tessaly-" + ended + "-1a2b3c4d.part",
      ".tessaly-" + ended + "-1a2b3c4d-7-8.part",
      ".tessaly--1a2b3c4d-7.part",
      "1.part",
  };
#ifndef _WIN32
  // Another process that runs: a run beside this one.
  kept.push_back(".tessaly-" + std::to_string(::getppid()) + "-1a2b3c4d-7.part");
#endif
  std::vector<std::string> leftovers = removed;
  leftovers.insert(leftovers.end(), kept.begin() + 1, kept.end());
  for (const std::string& name : leftovers) testing::WriteNativeFile(dir_.Join(name), "part");

  EXPECT_EQ(RemoveLeftoverTemporaryFiles(dir_.gbk_path()), static_cast<int>(removed.size()));

  EXPECT_EQ(Names(), std::set<std::string>(kept.begin(), kept.end()));
  const std::string content = "whole";
  ASSERT_TRUE(live.Write(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()));
  EXPECT_TRUE(live.Commit());
  EXPECT_EQ(testing::ReadNativeFile(dir_.Join("1.jpg")), content);
}

}  // namespace
}  // namespace tessaly
