#pragma once

#include <string>
#include <system_error>

// Why a file or a folder could not be had, in the words of the person at the
// machine: the common causes in the program's own words, in their language; the
// system's text only for the rare rest, whose words the program cannot foresee.
namespace tessaly {

enum class FileErrorCause {
  kNone,               // no error
  kNotFound,           // the file, or a folder on its way, is not there
  kNoPermission,       // the system refuses this user
  kInUse,              // another program holds the file
  kDiskFull,           // no room left on the disk (or the user's quota)
  kReadOnly,           // the disk or the medium cannot be written
  kFileInFolderPlace,  // a file stands where a folder is wanted
  kIsFolder,           // a folder stands where a file is wanted
  kOther,
};

FileErrorCause CauseOfErrno(int code);
#ifdef _WIN32
FileErrorCause CauseOfWindowsError(unsigned long code);
#endif
// By the error's category: the system's own codes (errno on POSIX, the Win32 codes
// on Windows) and the portable errno values of std::errc.
FileErrorCause CauseOf(const std::error_code& error);

// UTF-8, in the user's language (base/language.h): "磁盘已满" or "disk full", and for
// a cause the program has no words of its own for, the system's text. Empty for no
// error.
std::string ErrorWords(const std::error_code& error);

// The error the last failed system call of this thread left: errno on POSIX,
// GetLastError() on Windows. Read it before any other call can overwrite it.
std::error_code LastSystemError();

}  // namespace tessaly
