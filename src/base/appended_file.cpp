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

Bytes ReadAppendedFile(const Text& path, const FileSeams* seams) {
  if (path.empty()) return {};
  // Under the lock, so that on Windows, where a reader keeps writers out, this read
  // never makes another run's addition fail.
  const detail::FolderLock lock(FolderOf(detail::SystemFileName(path)));
  return ReadFileBytes(path, seams);
}

bool AppendToFile(const Text& path, const Bytes& bytes, const FileSeams* seams,
                  std::error_code* why) {
  const auto told = [why](const std::error_code& error) {
    if (why != nullptr) *why = error;
    return false;
  };
  if (path.empty()) return told(std::make_error_code(std::errc::no_such_file_or_directory));
  if (seams != nullptr && seams->WriteFails(path)) {
    return told(std::make_error_code(std::errc::no_space_on_device));
  }
  const NativeString native = detail::SystemFileName(path);
  const detail::FolderLock lock(FolderOf(native));
  detail::NativeFile file(detail::OpenToAppend(native));
  // Kept at once: closing the file and the lock would overwrite the system's word.
  const auto failed = [&native, &told] { return told(detail::WriteError(native)); };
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
                         const std::function<std::optional<Bytes>(const Bytes&)>& rewrite,
                         const FileSeams* seams, std::error_code* why) {
  if (path.empty()) return false;
  const detail::FolderLock lock(FolderOf(detail::SystemFileName(path)));
  const std::optional<Bytes> rewritten = rewrite(ReadFileBytes(path, seams));
  return !rewritten || WriteFileBytesParts(path, {&*rewritten}, seams, why);
}

}  // namespace tessaly
