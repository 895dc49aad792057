#include "base/appended_file.h"

#include "base/file_primitives.h"
#include "base/file_system_edge.h"

namespace tessaly {
namespace {

using detail::NativeString;

// The folder the lock is taken for: what the path names before its last separator,
// as the system reads it.
NativeString FolderOf(const NativeString& path) {
  const std::size_t slash = path.rfind(detail::kNativeSeparator);
  if (slash == NativeString::npos) return NativeString(1, static_cast<detail::NativeChar>('.'));
  return path.substr(0, slash);
}

}  // namespace

Bytes ReadAppendedFile(const Text& path) {
  if (path.empty()) return {};
  // Under the lock, so that on Windows, where a reader keeps writers out, this read
  // never makes another run's addition fail.
  const detail::FolderLock lock(FolderOf(detail::SystemFileName(path)));
  return ReadFileBytes(path);
}

bool AppendToFile(const Text& path, const Bytes& bytes) {
  if (path.empty() || detail::InjectedWriteFault(path)) {
    detail::NoteFileError(std::make_error_code(path.empty() ? std::errc::no_such_file_or_directory
                                                            : std::errc::no_space_on_device));
    return false;
  }
  const NativeString native = detail::SystemFileName(path);
  const detail::FolderLock lock(FolderOf(native));
  detail::NativeFile file(detail::OpenToAppend(native));
  // Kept at once: closing the file and the lock would overwrite the system's word.
  const auto failed = [&native] {
    detail::NoteFileError(detail::WriteError(native));
    return false;
  };
  if (!file.valid()) return failed();
  const std::uint8_t* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const long long written = detail::WriteSome(file.get(), data, left);
    if (written <= 0) return failed();
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return file.Close() || failed();
}

bool RewriteAppendedFile(const Text& path,
                         const std::function<std::optional<Bytes>(const Bytes&)>& rewrite) {
  if (path.empty()) return false;
  const detail::FolderLock lock(FolderOf(detail::SystemFileName(path)));
  const std::optional<Bytes> rewritten = rewrite(ReadFileBytes(path));
  return !rewritten || WriteFileBytes(path, *rewritten);
}

}  // namespace tessaly
