#pragma once

#include <cstddef>
#include <functional>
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

// The folder that holds the program file, without a trailing separator, unless a
// front end chose another with SetRunDirectory (the headless collector's --dir,
// tests).
Text GetRunDirectory();
void SetRunDirectory(const Text& path);
// Makes the process's current folder the run directory, as the program does at start.
bool EnterRunDirectory();

// The UTF-8 form of a GBK path, as messages and logs show it. On Linux it is also
// the name the file system is given; Windows is given the path in UTF-16.
std::string Utf8Path(const Text& path);

Bytes ReadFileBytes(const Text& path);

enum class FileRead {
  kRead,
  kUnreadable,  // no regular file (missing, a folder, a device), or a read that failed
  kTooLarge,    // more than the limit
};
// The bytes of the regular file at `path` when it holds at most `limit` of them. It
// is read in chunks, and no further than one byte past the limit, so a file that is
// larger, or grows while it is read, costs no more memory than that. `content` is
// empty unless the file was read.
FileRead ReadFileBytesUpTo(const Text& path, std::size_t limit, Bytes& content);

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
// write leaves the old file as it was.
bool WriteFileBytesParts(const Text& path, const std::vector<const Bytes*>& parts);

template <typename... More>
bool WriteFileBytes(const Text& path, const Bytes& first, const More&... more) {
  return WriteFileBytesParts(path, {&first, &more...});
}

// Why the last WriteFileBytes, AppendToFile or MakeDirectory of this thread that
// failed did, as the system said it (error_words.h puts it in words); a write the
// test seam below fails says "no space on device".
std::error_code LastFileError();

// Removes a file; false when there was none or it could not be removed.
bool RemoveFile(const Text& path);

// Exactly one level: false when the folder exists or its parent is missing.
bool MakeDirectory(const Text& path);
// "*" and "?" in the last component match any run of characters and any one.
bool PathExists(const Text& path);
// The size of the file at `path` in bytes; -1 when it is no file (missing, a
// folder, a device).
long long FileLength(const Text& path);

// Test seam: consulted before each part is written; returning true makes that
// write fail as a full disk would. Pass an empty function to remove it.
void SetWriteFaultForTesting(std::function<bool(const Text& path)> fault);

// Test seam: told the path of every file whose bytes are about to be read
// (ReadFileBytes, ReadFileBytesUpTo). Pass an empty function to remove it.
void SetReadObserverForTesting(std::function<void(const Text& path)> observer);

}  // namespace tessaly
