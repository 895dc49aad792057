#include "base/error_words.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <windows.h>

#include "base/wide_text.h"
#endif

#include "base/language.h"

namespace tessaly {
namespace {

// The system's own text, for the causes the program has no words for.
std::string SystemText(const std::error_code& error) {
#ifdef _WIN32
  if (error.category() == std::system_category()) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error.value()), 0, reinterpret_cast<wchar_t*>(&buffer), 0,
        nullptr);
    std::wstring text(buffer != nullptr ? buffer : L"", length);
    if (buffer != nullptr) LocalFree(buffer);
    // The system ends its texts with a full stop and a line break; a report line
    // goes on after the words.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' ||
                             text.back() == L'.' || text.back() == L'\x3002')) {
      text.pop_back();
    }
    if (!text.empty()) return WideToUtf8(text);
    return InLanguage("system error ", "系统错误 ") + std::to_string(error.value());
  }
#endif
  return error.message();
}

}  // namespace

FileErrorCause CauseOfErrno(int code) {
  switch (code) {
    case 0:
      return FileErrorCause::kNone;
    case ENOENT:
      return FileErrorCause::kNotFound;
    case EACCES:
    case EPERM:
      return FileErrorCause::kNoPermission;
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
      return FileErrorCause::kInUse;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return FileErrorCause::kDiskFull;
    case EROFS:
      return FileErrorCause::kReadOnly;
    // A file on the path where a folder should be (ENOTDIR), or in the place of a
    // folder that is to be made (EEXIST: a folder there would have done).
    case ENOTDIR:
    case EEXIST:
      return FileErrorCause::kFileInFolderPlace;
    case EISDIR:
      return FileErrorCause::kIsFolder;
    default:
      return FileErrorCause::kOther;
  }
}

#ifdef _WIN32
FileErrorCause CauseOfWindowsError(unsigned long code) {
  switch (code) {
    case ERROR_SUCCESS:
      return FileErrorCause::kNone;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
      return FileErrorCause::kNotFound;
    case ERROR_ACCESS_DENIED:
      return FileErrorCause::kNoPermission;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return FileErrorCause::kInUse;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return FileErrorCause::kDiskFull;
    case ERROR_WRITE_PROTECT:
      return FileErrorCause::kReadOnly;
    // CreateDirectory over a file, a file made where one is, a file named as a
    // folder on the path.
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
    case ERROR_DIRECTORY:
      return FileErrorCause::kFileInFolderPlace;
    default:
      return FileErrorCause::kOther;
  }
}
#endif

FileErrorCause CauseOf(const std::error_code& error) {
  if (!error) return FileErrorCause::kNone;
  if (error.category() == std::system_category()) {
#ifdef _WIN32
    return CauseOfWindowsError(static_cast<unsigned long>(error.value()));
#else
    return CauseOfErrno(error.value());
#endif
  }
  if (error.category() == std::generic_category()) return CauseOfErrno(error.value());
  const std::error_condition portable = error.default_error_condition();
  if (portable.category() == std::generic_category()) return CauseOfErrno(portable.value());
  return FileErrorCause::kOther;
}

std::string ErrorWords(const std::error_code& error) {
  switch (CauseOf(error)) {
    case FileErrorCause::kNone:
      return {};
    case FileErrorCause::kNotFound:
      return InLanguage("no such file or folder", "找不到该文件或文件夹");
    case FileErrorCause::kNoPermission:
      return InLanguage("no permission", "没有权限");
    case FileErrorCause::kInUse:
      return InLanguage("in use by another program", "正被其他程序占用");
    case FileErrorCause::kDiskFull:
      return InLanguage("the disk is full", "磁盘已满");
    case FileErrorCause::kReadOnly:
      return InLanguage("the disk is read-only", "磁盘是只读的");
    case FileErrorCause::kFileInFolderPlace:
      return InLanguage("a file with that name is in the folder's place",
                        "同名文件占了文件夹的位置");
    case FileErrorCause::kIsFolder:
      return InLanguage("it is a folder, not a file", "这是文件夹，不是文件");
    case FileErrorCause::kOther:
      break;
  }
  return SystemText(error);
}

std::error_code LastSystemError() {
#ifdef _WIN32
  return std::error_code(static_cast<int>(GetLastError()), std::system_category());
#else
  return std::error_code(errno, std::generic_category());
#endif
}

}  // namespace tessaly
