#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "base/text.h"

// What the file primitives of each system (file_primitives_posix.cpp,
// file_primitives_windows.cpp) give to the parts both share: the run directory
// (run_directory.cpp), and the handful of native calls over which whole files are
// read (file_reading.cpp), written (file_writer.cpp) and appended to
// (appended_file.cpp), and folders listed (folder_listing.cpp). Not for use outside
// src/base.
namespace tessaly::detail {

// The folder that holds the program file, without a trailing separator; the
// current folder when the program file cannot be named.
Text ProgramFolder();

// Paths in the form the system's file calls take (UTF-8 bytes on POSIX, UTF-16 on
// Windows), and the handles those calls give.
#ifdef _WIN32
using NativeChar = wchar_t;
using NativeHandle = void*;  // a HANDLE
inline constexpr NativeChar kNativeSeparator = L'\\';
#else
using NativeChar = char;
using NativeHandle = int;  // a file descriptor
inline constexpr NativeChar kNativeSeparator = '/';
#endif
using NativeString = std::basic_string<NativeChar>;

NativeHandle NoHandle();
NativeString SystemFileName(const Text& path);
// Where a write to `path` lands: the end of its chain of symbolic links (which
// need not exist yet), or `path` itself when it is no link. False when the chain
// leads nowhere the system can write to.
bool WriteTarget(const Text& path, NativeString& target);
bool NativeExists(const NativeString& path);
// Why a write to `path` failed: the system's error now, unless a folder stands at
// `path`, which Windows calls no more than "access denied". Call it first thing
// after the failed call.
std::error_code WriteError(const NativeString& path);
// A new file, made exclusively: NoHandle(), with `nameTaken` set, when a file of
// that name is already there; NoHandle() alone when the file cannot be made.
NativeHandle CreateExclusive(const NativeString& path, bool& nameTaken);
// Gives a file that is to replace `target` the permissions `target` has, where the
// system keeps them with the file rather than with its name.
bool TakePermissionsOf(NativeHandle file, const NativeString& target);
// Bytes written or read by one call, at least one unless `size` is 0; -1 on an
// error. A read gives 0 at the end of the file.
long long WriteSome(NativeHandle file, const std::uint8_t* data, std::size_t size);
long long ReadSome(NativeHandle file, std::uint8_t* buffer, std::size_t size);
// Waits until what was written has reached the disk.
bool FlushToDisk(NativeHandle file);
// False when the close itself failed (a late write error).
bool CloseNative(NativeHandle file);
// Renames the closed `from` to `to` in one step, replacing a file there.
// `replaces` tells that there is one, whose loss a crash must not cause.
bool RenameIntoPlace(const NativeString& from, const NativeString& to, bool replaces);
void DeleteNative(const NativeString& path);
// A regular file opened for reading, its length in `size`; NoHandle() for
// anything else (missing, a folder, a device).
NativeHandle OpenToRead(const NativeString& path, long long& size);
// A regular file opened to add at its end, made when missing; every write lands at
// the end as one piece, whatever other handles write meanwhile. NoHandle() for
// anything else (a folder, a device).
NativeHandle OpenToAppend(const NativeString& path);
// A closed file opened again only to flush it (FlushToDisk).
NativeHandle OpenToFlush(const NativeString& path);
unsigned long ProcessNumber();
// Whether the process with this number may still be running: false only when the
// system says there is none.
bool ProcessRunning(unsigned long number);
// The names of the entries of `folder`, without its links to itself and its parent;
// false when it cannot be listed.
bool FolderEntries(const NativeString& folder, std::vector<NativeString>& names);

// Closes a native handle when it goes out of scope.
class NativeFile {
 public:
  explicit NativeFile(NativeHandle handle) : handle_(handle) {}
  NativeFile(const NativeFile&) = delete;
  NativeFile& operator=(const NativeFile&) = delete;
  ~NativeFile() { Close(); }
  NativeHandle get() const { return handle_; }
  bool valid() const { return handle_ != NoHandle(); }
  // Closes now; false when the close itself failed.
  bool Close() {
    if (!valid()) return true;
    const bool closed = CloseNative(handle_);
    handle_ = NoHandle();
    return closed;
  }

 private:
  NativeHandle handle_;
};

// Held while a file that several runs change (appended_file.h) is written: one lock
// for every process and thread that names the same folder. A folder where no lock
// can be had (a network share without locking) goes without.
class FolderLock {
 public:
  explicit FolderLock(const NativeString& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  NativeHandle handle_;  // the folder opened (POSIX), a named mutex (Windows)
};

}  // namespace tessaly::detail
