// Files and folders with POSIX calls. A path's name bytes are its UTF-8 form;
// a backslash is an ordinary name byte here.
#include <cerrno>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/error_words.h"
#include "base/file_primitives.h"
#include "base/file_system_edge.h"
#include "base/gbk.h"

namespace tessaly {
namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// The current folder, for a process whose program file cannot be named.
Text CurrentFolder() {
  std::string buffer(4096, '\0');
  if (::getcwd(buffer.data(), buffer.size()) == nullptr) return ".";
  buffer.resize(std::strlen(buffer.c_str()));
  return WithoutTrailingSeparator(Utf8ToGbk(buffer));
}

// As many links in a row as Linux itself follows before it gives up with ELOOP.
constexpr int kMaxLinkHops = 40;

// Where a write to `path` lands: the end of its chain of symbolic links, which
// need not exist yet (a dangling link gets its target created), or `path` itself
// when it is no link. False for a loop or a chain longer than the system follows.
bool FinalTarget(std::string path, std::string& target) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      target = std::move(path);
      return true;
    }
    std::string link(256, '\0');
    for (;;) {
      const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
      if (length < 0) return false;
      if (static_cast<std::size_t>(length) < link.size()) {
        link.resize(static_cast<std::size_t>(length));
        break;
      }
      link.resize(link.size() * 2);
    }
    // A relative link is read from the folder that holds it.
    const std::size_t slash = path.rfind('/');
    if ((!link.empty() && link.front() == '/') || slash == std::string::npos) {
      path = std::move(link);
    } else {
      path = path.substr(0, slash + 1) + link;
    }
  }
  errno = ELOOP;
  return false;
}

}  // namespace

// The root folder becomes the empty text, and "" + "/name" is still right.
Text WithoutTrailingSeparator(Text path) {
  while (!path.empty() && path.back() == kPathSeparator[0]) path.pop_back();
  return path;
}

Text detail::ProgramFolder() {
  // An empty result would be the file system's root; better the current folder.
  std::string buffer(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return CurrentFolder();
  buffer.resize(static_cast<std::size_t>(length));
  const std::size_t cut = buffer.rfind('/');
  if (cut == std::string::npos) return CurrentFolder();
  buffer.resize(cut);
  return WithoutTrailingSeparator(Utf8ToGbk(buffer));
}

bool EnterRunDirectory(const Text& folder) {
  return ::chdir(folder.empty() ? kPathSeparator : detail::SystemFileName(folder).c_str()) == 0;
}

std::string Utf8Path(const Text& path) { return GbkToUtf8(path); }

detail::NativeHandle detail::NoHandle() { return -1; }

detail::NativeString detail::SystemFileName(const Text& path) { return GbkToUtf8(path); }

bool detail::WriteTarget(const Text& path, NativeString& target) {
  return FinalTarget(SystemFileName(path), target);
}

bool detail::NativeExists(const NativeString& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

std::error_code detail::WriteError(const NativeString& path) {
  const std::error_code error = LastSystemError();
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    return std::make_error_code(std::errc::is_a_directory);
  }
  return error;
}

detail::NativeHandle detail::CreateExclusive(const NativeString& path, bool& nameTaken) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  nameTaken = fd < 0 && errno == EEXIST;
  return fd;
}

// Set-user and set-group bits are left behind, as a write into the file itself
// would clear them too.
bool detail::TakePermissionsOf(NativeHandle file, const NativeString& target) {
  struct stat existing {};
  return ::lstat(target.c_str(), &existing) != 0 || ::fchmod(file, existing.st_mode & 0777) == 0;
}

long long detail::WriteSome(NativeHandle file, const std::uint8_t* data, std::size_t size) {
  for (;;) {
    const ssize_t written = ::write(file, data, size);
    if (written >= 0 || errno != EINTR) return written;
  }
}

long long detail::ReadSome(NativeHandle file, std::uint8_t* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(file, buffer, size);
    if (got >= 0 || errno != EINTR) return got;
  }
}

bool detail::FlushToDisk(NativeHandle file) { return ::fsync(file) == 0; }

bool detail::CloseNative(NativeHandle file) { return ::close(file) == 0; }

bool detail::RenameIntoPlace(const NativeString& from, const NativeString& to, bool) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

void detail::DeleteNative(const NativeString& path) { ::unlink(path.c_str()); }

detail::NativeHandle detail::OpenToRead(const NativeString& path, long long& size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    size = static_cast<long long>(info.st_size);
    return fd;
  }
  if (fd >= 0) ::close(fd);
  return NoHandle();
}

unsigned long detail::ProcessNumber() { return static_cast<unsigned long>(::getpid()); }

// Not blocking, so that a FIFO in the file's place is refused rather than waited on.
detail::NativeHandle detail::OpenToAppend(const NativeString& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  struct stat info {};
  if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) return fd;
  if (fd >= 0) ::close(fd);
  return NoHandle();
}

// Linux flushes a file through any descriptor of it, a read-only one too.
detail::NativeHandle detail::OpenToFlush(const NativeString& path) {
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

// EPERM: it runs, as another user.
bool detail::ProcessRunning(unsigned long number) {
  const auto pid = static_cast<pid_t>(number);
  if (pid <= 0 || static_cast<unsigned long>(pid) != number) return true;
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

bool detail::FolderEntries(const NativeString& folder, std::vector<NativeString>& names) {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.empty() ? "/" : folder.c_str()));
  if (!dir) return false;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  return true;
}

// flock rather than fcntl: its locks belong to the open folder, so two runs of one
// process exclude each other as two processes do.
detail::FolderLock::FolderLock(const NativeString& folder)
    : handle_(::open(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (handle_ < 0) return;
  while (::flock(handle_, LOCK_EX) != 0 && errno == EINTR) {
  }
}

detail::FolderLock::~FolderLock() {
  if (handle_ >= 0) ::close(handle_);  // and with it the lock
}

bool RemoveFile(const Text& path) {
  return !path.empty() && ::unlink(detail::SystemFileName(path).c_str()) == 0;
}

bool MakeDirectory(const Text& path, std::error_code* why) {
  if (path.empty()) return false;
  if (::mkdir(detail::SystemFileName(path).c_str(), 0777) == 0) return true;
  if (why != nullptr) *why = LastSystemError();
  return false;
}

long long FileLength(const Text& path) {
  struct stat info {};
  if (path.empty() || ::stat(detail::SystemFileName(path).c_str(), &info) != 0 ||
      !S_ISREG(info.st_mode)) {
    return -1;
  }
  return static_cast<long long>(info.st_size);
}

FileStamp StampOfFile(const Text& path) {
  struct stat info {};
  if (path.empty() || ::stat(detail::SystemFileName(path).c_str(), &info) != 0 ||
      !S_ISREG(info.st_mode)) {
    return {};
  }
  constexpr long long kNanoseconds = 1000000000;
  return {static_cast<long long>(info.st_size),
          static_cast<long long>(info.st_mtim.tv_sec) * kNanoseconds + info.st_mtim.tv_nsec,
          static_cast<long long>(info.st_ctim.tv_sec) * kNanoseconds + info.st_ctim.tv_nsec,
          (static_cast<unsigned long long>(info.st_dev) << 40) ^
              static_cast<unsigned long long>(info.st_ino)};
}

bool PathExists(const Text& path) {
  if (path.empty()) return false;
  const std::string native = detail::SystemFileName(path);
  const std::size_t slash = native.rfind('/');
  const std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
  struct stat info {};
  if (name.find_first_of("*?") == std::string::npos) return ::lstat(native.c_str(), &info) == 0;

  // Only "*" and "?" are wildcards: a "[" stands for itself, and a backslash is
  // an ordinary name byte (FNM_NOESCAPE).
  std::string pattern;
  for (char c : name) pattern += c == '[' ? std::string("[[]") : std::string(1, c);
  const std::string folder =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : native.substr(0, slash));
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return false;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view entryName = entry->d_name;
    // The folder's links to itself and to its parent are not entries in it.
    if (entryName == "." || entryName == "..") continue;
    if (::fnmatch(pattern.c_str(), entry->d_name, FNM_NOESCAPE) == 0) return true;
  }
  return false;
}

}  // namespace tessaly
