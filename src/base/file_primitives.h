#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "base/text.h"

// Files and folders. Paths are GBK texts inside the system; they become native
// paths (UTF-8 names on Linux, UTF-16 on Windows) only in these routines. Paths
// are joined with kPathSeparator. On Linux a backslash is an ordinary name byte,
// since it is also the second byte of many GBK characters; on Windows it is the
// separator, and the path is split only after its conversion to UTF-16, where no
// character hides one.
namespace tessaly {

#ifdef _WIN32
inline constexpr char kPathSeparator[] = "\\";
#else
inline constexpr char kPathSeparator[] = "/";
#endif

// The folder that holds the program file, without a trailing separator. A run's
// files go where its context says (RunContext::runDirectory), which is this folder
// unless a front end chose another (the headless collector's --dir, tests).
Text GetRunDirectory();
// Makes `folder` the process's current folder: the program's folder, as the
// program does at start, unless another is given.
bool EnterRunDirectory(const Text& folder = GetRunDirectory());
// `path` without trailing separators, so that joining with kPathSeparator never
// doubles one.
Text WithoutTrailingSeparator(Text path);

// Test seams of the file routines, held by whoever owns the files of a run (its
// context) and handed to each routine that reads or writes: none is process-wide.
// Calls into the two functions are made one at a time, so a test's counter needs
// no lock of its own. Empty functions leave the files alone.
class FileSeams {
 public:
  // Consulted before each part is written; returning true makes that write fail as
  // a full disk would.
  std::function<bool(const Text& path)> writeFault;
  // Told the path of every file whose bytes are about to be read.
  std::function<void(const Text& path)> readObserver;

  bool WriteFails(const Text& path) const;
  void Reading(const Text& path) const;

 private:
  mutable std::mutex mutex_;
};

// The UTF-8 form of a GBK path, as messages and logs show it. On Linux it is also
// the name the file system is given; Windows is given the path in UTF-16.
std::string Utf8Path(const Text& path);

Bytes ReadFileBytes(const Text& path, const FileSeams* seams = nullptr);

enum class FileRead {
  kRead,
  kUnreadable,  // no regular file (missing, a folder, a device), or a read that failed
  kTooLarge,    // more than the limit
};
// The bytes of the regular file at `path` when it holds at most `limit` of them. It
// is read in chunks, and no further than one byte past the limit, so a file that is
// larger, or grows while it is read, costs no more memory than that. `content` is
// empty unless the file was read.
FileRead ReadFileBytesUpTo(const Text& path, std::size_t limit, Bytes& content,
                           const FileSeams* seams = nullptr);

// What tells one state of a file from another: equal stamps, the same file as it was.
// Besides the length and the time of the last write, the time of the last change to
// the file's entry (on Windows its creation time) and, on POSIX, its inode: a file
// replaced by another through a rename differs in these even when written within
// the same tick of the clock.
struct FileStamp {
  long long length = -1;  // -1: no regular file (missing, a folder, a device)
  long long modified = 0;
  long long changed = 0;
  unsigned long long identity = 0;
  bool operator==(const FileStamp&) const = default;
};
FileStamp StampOfFile(const Text& path);

// Writes the parts one after another, skipping empty ones, replacing the file
// whole. False when the path is empty or the file cannot be created. The file is
// swapped in at once: readers see the old content or the new one, and a failed
// write leaves the old file as it was. On a failure *why, when given, tells why, as
// the system said it (error_words.h puts it in words); a write the seams fail says
// "no space on device".
bool WriteFileBytesParts(const Text& path, const std::vector<const Bytes*>& parts,
                         const FileSeams* seams = nullptr, std::error_code* why = nullptr);

template <typename... More>
bool WriteFileBytes(const Text& path, const Bytes& first, const More&... more) {
  return WriteFileBytesParts(path, {&first, &more...});
}

// Removes a file; false when there was none or it could not be removed.
bool RemoveFile(const Text& path);

// Exactly one level: false when the folder exists or its parent is missing; then
// *why, when given, tells why.
bool MakeDirectory(const Text& path, std::error_code* why = nullptr);
// "*" and "?" in the last component match any run of characters and any one.
bool PathExists(const Text& path);
// The size of the file at `path` in bytes; -1 when it is no file (missing, a
// folder, a device).
long long FileLength(const Text& path);

}  // namespace tessaly
