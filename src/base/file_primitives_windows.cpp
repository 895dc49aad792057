// Files and folders with the wide-character Windows API. A GBK path becomes UTF-16
// here and nowhere else, so Chinese names work whatever code page the system uses
// for programs that are not Unicode. Separators are looked for only in UTF-16: in
// GBK the byte 0x5C is also the second byte of many characters (誠 is D5 5C).
#include <algorithm>
#include <cstdint>
#include <cwctype>

#include <windows.h>

#include "base/error_words.h"
#include "base/file_primitives.h"
#include "base/file_system_edge.h"
#include "base/gbk.h"
#include "base/wide_text.h"

namespace tessaly {
namespace {

class FindHandle {
 public:
  explicit FindHandle(HANDLE handle) : handle_(handle) {}
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  ~FindHandle() {
    if (valid()) FindClose(handle_);
  }
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";

bool IsDriveAbsolute(std::wstring_view path) {
  return path.size() >= 3 &&
         ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
         path[1] == L':' && IsSeparator(path[2]);
}

bool IsUnc(std::wstring_view path) {
  return path.size() > 2 && IsSeparator(path[0]) && IsSeparator(path[1]) && path[2] != L'?' &&
         path[2] != L'.';
}

// The components after `root`, with "." dropped, ".." taking the one before it away
// (never the root itself) and empty ones (doubled separators) dropped, joined by
// backslashes: what Windows does to a path before it opens it, but without its
// other rewriting (trailing dots and spaces cut off a name, CON or NUL taken for
// a device), since a long path is handed over exactly as written.
std::wstring JoinedComponents(std::wstring_view root, std::wstring_view rest) {
  std::vector<std::wstring_view> parts;
  std::size_t at = 0;
  while (at <= rest.size()) {
    std::size_t end = at;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    const std::wstring_view part = rest.substr(at, end - at);
    if (part == L"..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != L".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::wstring joined(root);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) joined += L'\\';
    joined += parts[i];
  }
  return joined;
}

// The form the file functions are given. An absolute path gets the "\\?\" prefix,
// which lifts the limit of MAX_PATH (260) characters and passes every name as it
// is: a folder named after a product called "CON" is a folder, never the console.
// Relative paths, which the program itself never builds, go as they are.
std::wstring SystemPath(const Text& path) {
  const std::wstring wide = GbkToWide(path);
  const std::wstring_view view = wide;
  if (view.starts_with(kLongPrefix) || view.starts_with(kDevicePrefix)) return wide;
  if (IsDriveAbsolute(view)) {
    std::wstring root(kLongPrefix);
    root += view.substr(0, 2);
    root += L'\\';
    return JoinedComponents(root, view.substr(3));
  }
  if (IsUnc(view)) return JoinedComponents(std::wstring(kLongUncPrefix), view.substr(2));
  std::wstring relative = wide;
  std::replace(relative.begin(), relative.end(), L'/', L'\\');
  return relative;
}

// The usual form of a path the system gave in its long form.
std::wstring WithoutLongPrefix(std::wstring path) {
  if (std::wstring_view(path).starts_with(kLongUncPrefix)) {
    return L"\\\\" + path.substr(kLongUncPrefix.size());
  }
  if (std::wstring_view(path).starts_with(kLongPrefix)) return path.substr(kLongPrefix.size());
  return path;
}

// A folder the system names in UTF-16, as a GBK text. A name with characters that
// GBK lacks (a user name in Korean, say) would turn into another path; its short
// 8.3 form, where the volume keeps one, is plain ASCII and names the same folder.
Text FolderText(const std::wstring& folder) {
  std::wstring usable = folder;
  if (!WideFitsGbk(usable)) {
    std::wstring shortened(32768, L'\0');
    const DWORD length =
        GetShortPathNameW(folder.c_str(), shortened.data(), static_cast<DWORD>(shortened.size()));
    if (length > 0 && length < shortened.size()) {
      shortened.resize(length);
      if (WideFitsGbk(shortened)) usable = WithoutLongPrefix(shortened);
    }
  }
  return WithoutTrailingSeparator(WideToGbk(usable));
}

Text CurrentFolder() {
  std::wstring buffer(32768, L'\0');
  const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
  if (length == 0 || length >= buffer.size()) return ".";
  buffer.resize(length);
  return FolderText(WithoutLongPrefix(buffer));
}

// Where a write to `target` lands when it is a symbolic link: the file it points
// to, which is replaced beside itself while the link stays. False when the link
// leads nowhere.
bool LinkTarget(std::wstring& target) {
  detail::NativeFile file(CreateFileW(target.c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return false;
  std::wstring final(32768, L'\0');
  const DWORD length =
      GetFinalPathNameByHandleW(file.get(), final.data(), static_cast<DWORD>(final.size()), 0);
  if (length == 0 || length >= final.size()) return false;
  final.resize(length);
  target = std::move(final);
  return true;
}

bool HasWildcard(std::wstring_view name) { return name.find_first_of(L"*?") != name.npos; }

}  // namespace

// Only whole characters count: a trailing 0x5C that ends a two-byte character
// stays. "C:\" becomes "C:", and "C:" + "\name" is still right.
Text WithoutTrailingSeparator(Text path) {
  std::size_t keep = 0;
  std::size_t i = 0;
  while (i < path.size()) {
    const auto byte = static_cast<unsigned char>(path[i]);
    const bool pair = IsLeadByte(byte) && i + 1 < path.size();
    const bool separator = !pair && (byte == '\\' || byte == '/');
    i += pair ? 2 : 1;
    if (!separator) keep = i;
  }
  path.resize(keep);
  return path;
}

Text detail::ProgramFolder() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return CurrentFolder();
    if (length < buffer.size()) {
      buffer.resize(length);
      break;
    }
    if (buffer.size() >= 32768) return CurrentFolder();
    buffer.resize(buffer.size() * 2);
  }
  buffer = WithoutLongPrefix(buffer);
  const std::size_t cut = buffer.find_last_of(L"\\/");
  if (cut == std::wstring::npos) return CurrentFolder();
  buffer.resize(cut);
  // An empty result would be the root of the current drive; better the current folder.
  if (buffer.empty()) return CurrentFolder();
  return FolderText(buffer);
}

bool EnterRunDirectory(const Text& folder) {
  std::wstring wide = GbkToWide(folder);
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  // "C:" alone would be the current folder of drive C, not its root.
  if (wide.empty() || wide.back() == L':') wide += L'\\';
  return SetCurrentDirectoryW(wide.c_str()) != 0;
}

std::string Utf8Path(const Text& path) { return GbkToUtf8(path); }

detail::NativeHandle detail::NoHandle() { return INVALID_HANDLE_VALUE; }

detail::NativeString detail::SystemFileName(const Text& path) { return SystemPath(path); }

bool detail::WriteTarget(const Text& path, NativeString& target) {
  target = SystemPath(path);
  DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    if (!LinkTarget(target)) return false;
    attributes = GetFileAttributesW(target.c_str());
  }
  return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool detail::NativeExists(const NativeString& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::error_code detail::WriteError(const NativeString& path) {
  const std::error_code error = LastSystemError();
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::make_error_code(std::errc::is_a_directory);
  }
  return error;
}

detail::NativeHandle detail::CreateExclusive(const NativeString& path, bool& nameTaken) {
  const HANDLE created = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
  const DWORD error = GetLastError();
  nameTaken = created == INVALID_HANDLE_VALUE &&
              (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS);
  return created;
}

// ReplaceFileW carries them over when the file is put in place.
bool detail::TakePermissionsOf(NativeHandle, const NativeString&) { return true; }

// The system counts in DWORD; a gigabyte a call stays well within it.
constexpr std::size_t kMostPerCall = std::size_t{1} << 30;

long long detail::WriteSome(NativeHandle file, const std::uint8_t* data, std::size_t size) {
  const DWORD chunk = static_cast<DWORD>(std::min(size, kMostPerCall));
  DWORD written = 0;
  if (!WriteFile(file, data, chunk, &written, nullptr)) return -1;
  return written;
}

long long detail::ReadSome(NativeHandle file, std::uint8_t* buffer, std::size_t size) {
  const DWORD chunk = static_cast<DWORD>(std::min(size, kMostPerCall));
  DWORD got = 0;
  if (!ReadFile(file, buffer, chunk, &got, nullptr)) return -1;
  return got;
}

bool detail::FlushToDisk(NativeHandle file) { return FlushFileBuffers(file) != 0; }

bool detail::CloseNative(NativeHandle file) { return CloseHandle(file) != 0; }

// Over an old file ReplaceFileW keeps what belongs to the file rather than to its
// content (its attributes, its access rights, its creation time); where it cannot,
// MoveFileExW replaces the old file in one rename all the same, and waits for the
// rename to reach the disk, as the old file is lost otherwise. A new file is only
// renamed: a crash can cost nothing that was there before.
bool detail::RenameIntoPlace(const NativeString& from, const NativeString& to, bool replaces) {
  if (!replaces) return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  if (ReplaceFileW(to.c_str(), from.c_str(), nullptr,
                   REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                   nullptr)) {
    return true;
  }
  return MoveFileExW(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void detail::DeleteNative(const NativeString& path) { DeleteFileW(path.c_str()); }

// Other readers may share the file; a writer may not while it is read. A folder
// cannot be opened so; a device (a pipe, the console) is no file.
detail::NativeHandle detail::OpenToRead(const NativeString& path, long long& size) {
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  LARGE_INTEGER length{};
  if (file != INVALID_HANDLE_VALUE && GetFileType(file) == FILE_TYPE_DISK &&
      GetFileSizeEx(file, &length)) {
    size = length.QuadPart;
    return file;
  }
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return NoHandle();
}

unsigned long detail::ProcessNumber() { return GetCurrentProcessId(); }

// FILE_APPEND_DATA alone: the system puts every write at the end of the file. A
// reader that shares no writing (ReadFileBytes, an editor, a virus scanner) keeps
// it closed for a moment; the open is tried again for a second before it fails.
detail::NativeHandle detail::OpenToAppend(const NativeString& path) {
  constexpr int kTries = 20;
  for (int attempt = 1;; ++attempt) {
    const HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      if (GetFileType(file) == FILE_TYPE_DISK) return file;
      CloseHandle(file);
      return NoHandle();
    }
    if (GetLastError() != ERROR_SHARING_VIOLATION || attempt == kTries) return NoHandle();
    Sleep(50);
  }
}

// FlushFileBuffers wants a handle that may write.
detail::NativeHandle detail::OpenToFlush(const NativeString& path) {
  return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A process that has ended but whose handle another still holds is no longer running.
bool detail::ProcessRunning(unsigned long number) {
  const HANDLE process =
      OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(number));
  if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  const bool ended = GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
  CloseHandle(process);
  return !ended;
}

bool detail::FolderEntries(const NativeString& folder, std::vector<NativeString>& names) {
  WIN32_FIND_DATAW entry{};
  const std::wstring pattern =
      folder + (!folder.empty() && IsSeparator(folder.back()) ? L"*" : L"\\*");
  FindHandle search(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry,
                                     FindExSearchNameMatch, nullptr, 0));
  if (!search.valid()) return false;
  do {
    const std::wstring_view name = entry.cFileName;
    if (name != L"." && name != L"..") names.emplace_back(name);
  } while (FindNextFileW(search.get(), &entry));
  return true;
}

// A mutex named after the folder rather than a lock on a file in it: the file a
// rewrite replaces cannot be replaced while a handle holds it. A mutex whose holder
// ended without letting go (WAIT_ABANDONED) is this one's all the same.
detail::FolderLock::FolderLock(const NativeString& folder) : handle_(NoHandle()) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over the name, case folded
  for (const wchar_t c : folder) {
    hash ^= static_cast<std::uint64_t>(towupper(c));
    hash *= 1099511628211ull;
  }
  std::wstring name = L"Local\\tessaly-folder-";
  for (int shift = 60; shift >= 0; shift -= 4) name += L"0123456789abcdef"[(hash >> shift) & 0xF];
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  if (mutex == nullptr) return;
  handle_ = mutex;
  WaitForSingleObject(mutex, INFINITE);
}

detail::FolderLock::~FolderLock() {
  if (handle_ == NoHandle()) return;
  ReleaseMutex(handle_);
  CloseHandle(handle_);
}

bool RemoveFile(const Text& path) {
  return !path.empty() && DeleteFileW(SystemPath(path).c_str()) != 0;
}

bool MakeDirectory(const Text& path, std::error_code* why) {
  if (path.empty()) return false;
  if (CreateDirectoryW(SystemPath(path).c_str(), nullptr) != 0) return true;
  if (why != nullptr) *why = LastSystemError();
  return false;
}

// Without a wildcard the file's attributes answer, which also works for a drive's
// root (FindFirstFileW finds no entry for "C:\"). With one, the system's own
// search decides what matches, as Windows reads "*" and "?"; the folder's entries
// for itself and its parent are no match.
bool PathExists(const Text& path) {
  if (path.empty()) return false;
  const std::wstring system = SystemPath(path);
  const std::size_t cut = system.rfind(L'\\');
  const std::wstring_view name = cut == std::wstring::npos
                                     ? std::wstring_view(system)
                                     : std::wstring_view(system).substr(cut + 1);
  if (system.starts_with(kLongPrefix) && cut < kLongPrefix.size()) return false;
  if (!HasWildcard(name)) return GetFileAttributesW(system.c_str()) != INVALID_FILE_ATTRIBUTES;

  WIN32_FIND_DATAW entry{};
  FindHandle search(
      FindFirstFileExW(system.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0));
  if (!search.valid()) return false;
  do {
    const std::wstring_view found = entry.cFileName;
    if (found != L"." && found != L"..") return true;
  } while (FindNextFileW(search.get(), &entry));
  return false;
}

FileStamp StampOfFile(const Text& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (path.empty() ||
      !GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
    return {};
  }
  const auto time = [](const FILETIME& at) {
    return static_cast<long long>((static_cast<unsigned long long>(at.dwHighDateTime) << 32) |
                                  at.dwLowDateTime);
  };
  return {(static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
          time(data.ftLastWriteTime), time(data.ftCreationTime), 0};
}

long long FileLength(const Text& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (path.empty() ||
      !GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
    return -1;
  }
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace tessaly
