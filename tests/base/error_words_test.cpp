/*
 * Tests how system error codes become a FileErrorCause and then words for the user. The errno and
 * Win32 tables pin each common code to its cause, whether it comes in raw or inside a
 * std::error_code. ScopedLanguage switches the wording between English and Chinese. Codes with no
 * words of their own fall back to the system's text. The last test shows that MakeDirectory and
 * WriteFileBytesParts fill their error_code out-parameter, so that a failure's cause survives to
 * be worded.
 */
#include "base/error_words.h"

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include "base/file_primitives.h"
#include "base/gbk.h"
#include "support/scoped_language.h"
#include "support/temp_dir.h"
#include "text/text_primitives.h"

namespace tessaly::testing {
namespace {

struct CauseCase {
  int code;
  FileErrorCause cause;
};

TEST(ErrorWordsTest, TheCommonErrnoValuesHaveTheirCause) {
  // EEXIST and ENOTDIR share kFileInFolderPlace, while EISDIR is kIsFolder; codes missing from the
  // table, such as EIO, fall to kOther.
  for (const CauseCase& c : std::vector<CauseCase>{
           {0, FileErrorCause::kNone},
           {ENOENT, FileErrorCause::kNotFound},
           {EACCES, FileErrorCause::kNoPermission},
           {EPERM, FileErrorCause::kNoPermission},
           {EBUSY, FileErrorCause::kInUse},
           {ENOSPC, FileErrorCause::kDiskFull},
           {EROFS, FileErrorCause::kReadOnly},
           {ENOTDIR, FileErrorCause::kFileInFolderPlace},
           {EEXIST, FileErrorCause::kFileInFolderPlace},
           {EISDIR, FileErrorCause::kIsFolder},
           {EIO, FileErrorCause::kOther},
           {ENAMETOOLONG, FileErrorCause::kOther},
       }) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(CauseOfErrno(c.code), c.cause);
    // A generic_category error_code must give the same cause as the raw errno, so both ways in
    // agree.
    EXPECT_EQ(CauseOf(std::error_code(c.code, std::generic_category())), c.cause);
  }
}

#ifdef _WIN32
TEST(ErrorWordsTest, TheCommonWin32CodesHaveTheirCause) {
  for (const CauseCase& c : std::vector<CauseCase>{
           {ERROR_SUCCESS, FileErrorCause::kNone},
           {ERROR_FILE_NOT_FOUND, FileErrorCause::kNotFound},
           {ERROR_PATH_NOT_FOUND, FileErrorCause::kNotFound},
           {ERROR_ACCESS_DENIED, FileErrorCause::kNoPermission},
           {ERROR_SHARING_VIOLATION, FileErrorCause::kInUse},
           {ERROR_DISK_FULL, FileErrorCause::kDiskFull},
           {ERROR_HANDLE_DISK_FULL, FileErrorCause::kDiskFull},
           {ERROR_WRITE_PROTECT, FileErrorCause::kReadOnly},
           {ERROR_ALREADY_EXISTS, FileErrorCause::kFileInFolderPlace},
           {ERROR_FILE_EXISTS, FileErrorCause::kFileInFolderPlace},
           {ERROR_DIRECTORY, FileErrorCause::kFileInFolderPlace},
           {ERROR_INVALID_FUNCTION, FileErrorCause::kOther},
       }) {
    SCOPED_TRACE(c.code);
    // The cast matches CauseOfWindowsError's unsigned long parameter. ERROR_DIRECTORY counts as a
    // file in the folder's place, not as kIsFolder.
    EXPECT_EQ(CauseOfWindowsError(static_cast<unsigned long>(c.code)), c.cause);
    EXPECT_EQ(CauseOf(std::error_code(c.code, std::system_category())), c.cause);
  }
}
#else
// On POSIX the system's codes are errno values.
TEST(ErrorWordsTest, SystemCategoryCodesAreErrnoValuesOnPosix) {
  // A system_category code is taken as an errno value here, so ENOSPC still gives kDiskFull.
  EXPECT_EQ(CauseOf(std::error_code(ENOSPC, std::system_category())), FileErrorCause::kDiskFull);
}
#endif

TEST(ErrorWordsTest, EachCauseIsSaidInTheUsersLanguage) {
  struct Case {
    std::errc error;
    const char* english;
    const char* chinese;
  };
  for (const Case& c : {
           Case{std::errc::no_such_file_or_directory, "no such file or folder",
                "找不到该文件或文件夹"},
           Case{std::errc::permission_denied, "no permission", "没有权限"},
           Case{std::errc::device_or_resource_busy, "in use by another program",
                "正被其他程序占用"},
           Case{std::errc::no_space_on_device, "the disk is full", "磁盘已满"},
           Case{std::errc::read_only_file_system, "the disk is read-only", "磁盘是只读的"},
           Case{std::errc::not_a_directory, "a file with that name is in the folder's place",
                "同名文件占了文件夹的位置"},
           Case{std::errc::is_a_directory, "it is a folder, not a file", "这是文件夹，不是文件"},
       }) {
    const std::error_code error = std::make_error_code(c.error);
    {
      // The inner block ends the English scope before the Chinese one begins, so the two scopes
      // never overlap.
      const ScopedLanguage english(false);
      EXPECT_EQ(ErrorWords(error), c.english);
    }
    const ScopedLanguage chinese(true);
    EXPECT_EQ(ErrorWords(error), c.chinese);
  }
}

// The rare rest keeps the system's own text: something to search for or to show
// whoever helps, rather than nothing.
TEST(ErrorWordsTest, ACauseWithoutWordsOfItsOwnGivesTheSystemsText) {
  const ScopedLanguage chinese(true);
  // An empty error_code gives no words at all, not the system's text for code 0.
  EXPECT_EQ(ErrorWords(std::error_code()), "");
  const std::error_code io = std::make_error_code(std::errc::io_error);
  EXPECT_EQ(ErrorWords(io), io.message());
#ifdef _WIN32
  const std::string system =
      ErrorWords(std::error_code(ERROR_INVALID_FUNCTION, std::system_category()));
  EXPECT_FALSE(system.empty());
  // The system's message text on Windows ends with a period and a line break. ErrorWords must give
  // it without them, so that it can sit inside a longer line.
  EXPECT_NE(system.back(), '\n') << system;
  EXPECT_NE(system.back(), '.') << system;
#endif
}

// The words reach the seller only if the file primitives keep why they failed.
TEST(ErrorWordsTest, AFailedWriteOrFolderKeepsItsCause) {
  const TempDir dir;
  const Text file = ConcatText(dir.gbk_path(), kPathSeparator, "详情图"_gbk);
  ASSERT_TRUE(WriteFileBytes(file, ToBytes("a file in the folder's place")));
  std::error_code why;

  // The name is taken by a file, so making the folder fails and the cause is kFileInFolderPlace.
  EXPECT_FALSE(MakeDirectory(file, &why));
  EXPECT_EQ(CauseOf(why), FileErrorCause::kFileInFolderPlace) << why;

  // The parent folder is missing too, which makes the cause kNotFound rather than a file in the
  // way.
  EXPECT_FALSE(MakeDirectory(
      ConcatText(dir.gbk_path(), kPathSeparator, "无"_gbk, kPathSeparator, "有"_gbk), &why));
  EXPECT_EQ(CauseOf(why), FileErrorCause::kNotFound) << why;

  const Bytes picture = ToBytes("picture");
  // A null seams pointer writes for real; the missing folder shows as kNotFound through the same
  // out-parameter.
  EXPECT_FALSE(WriteFileBytesParts(
      ConcatText(dir.gbk_path(), kPathSeparator, "缺少"_gbk, kPathSeparator, "1.jpg"), {&picture},
      nullptr, &why));
  EXPECT_EQ(CauseOf(why), FileErrorCause::kNotFound) << why;

  FileSeams seams;
  // The fault fires on every path, and a fault injected this way must read as a full disk.
  seams.writeFault = [](const Text&) { return true; };
  EXPECT_FALSE(WriteFileBytesParts(ConcatText(dir.gbk_path(), kPathSeparator, "2.jpg"), {&picture},
                                   &seams, &why));
  EXPECT_EQ(CauseOf(why), FileErrorCause::kDiskFull) << why;
}

}  // namespace
}  // namespace tessaly::testing
