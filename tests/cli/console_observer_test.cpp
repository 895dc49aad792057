#include "cli/console_observer.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "base/gbk.h"
#include "support/temp_dir.h"

namespace tessaly::testing {
namespace {

using cli::ConsoleObserver;
using cli::Options;
using cli::ProgressDisplay;

// A full disk cannot be brought about for the collector binary, so what the run
// tells the console after a failed write is told here directly. Where an earlier
// file stands, the write left it whole: the summary counts it with the earlier
// files kept, as it does for a failed picture.
TEST(ConsoleObserverTest, AFailedWriteCountsAsKeptWhereAnEarlierFileStays) {
  const TempDir folder;
  WriteNativeFile(folder.Join("earlier.jpg"), "earlier picture");
  WriteNativeFile(folder.Join("placeholder.jpg"), "");
  std::filesystem::create_directory(folder.Join("folder.jpg"));
  struct Case {
    const char* name;
    bool folder;  // the run could not make it as a folder
    int kept;
    int foldersNotMade;
  };
  for (const Case& c : {
           Case{"earlier.jpg", false, 1, 0},
           Case{"missing.jpg", false, 0, 0},
           Case{"placeholder.jpg", false, 0, 0},  // no picture to keep
           Case{"folder.jpg", false, 0, 0},       // a folder in the file's place
           Case{"主图", true, 0, 1},
       }) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> notes(std::tmpfile(), &std::fclose);
    ASSERT_NE(notes, nullptr);
    ProgressDisplay display(notes.get(), notes.get(), false, false);
    const Options options;
    const RunContext context(folder.gbk_path());
    ConsoleObserver window(context, options, false, display);

    window.NotWritten(Utf8ToGbk(std::string(folder.Join(c.name))), c.folder,
                      std::make_error_code(std::errc::no_space_on_device));

    EXPECT_EQ(window.tally().kept, c.kept);
    EXPECT_EQ(window.tally().foldersNotMade, c.foldersNotMade);
    EXPECT_EQ(window.tally().failures, 1);
  }
}

}  // namespace
}  // namespace tessaly::testing
