#include <cstdint>
#include <mutex>

#include "base/file_primitives.h"
#include "base/file_system_edge.h"

namespace tessaly {
namespace {

std::mutex observer_mutex;
std::function<void(const Text&)> read_observer;

void TellObserver(const Text& path) {
  std::lock_guard lock(observer_mutex);
  if (read_observer) read_observer(path);
}

// Reads until the end of the file or until more than `limit` bytes have come.
FileRead ReadUpTo(const Text& path, std::size_t limit, Bytes& content) {
  content.clear();
  if (path.empty()) return FileRead::kUnreadable;
  TellObserver(path);
  long long size = 0;
  detail::NativeFile file(detail::OpenToRead(detail::SystemFileName(path), size));
  if (!file.valid()) return FileRead::kUnreadable;
  if (size > 0 && static_cast<unsigned long long>(size) > limit) return FileRead::kTooLarge;
  content.reserve(static_cast<std::size_t>(size));
  std::uint8_t chunk[65536];
  for (;;) {
    const long long got = detail::ReadSome(file.get(), chunk, sizeof chunk);
    if (got < 0) {
      content.clear();
      return FileRead::kUnreadable;
    }
    if (got == 0) return FileRead::kRead;
    content.insert(content.end(), chunk, chunk + got);
    if (content.size() > limit) {
      content.clear();
      content.shrink_to_fit();
      return FileRead::kTooLarge;
    }
  }
}

}  // namespace

Bytes ReadFileBytes(const Text& path) {
  Bytes content;
  ReadUpTo(path, static_cast<std::size_t>(-1), content);
  return content;
}

FileRead ReadFileBytesUpTo(const Text& path, std::size_t limit, Bytes& content) {
  return ReadUpTo(path, limit, content);
}

void SetReadObserverForTesting(std::function<void(const Text& path)> observer) {
  std::lock_guard lock(observer_mutex);
  read_observer = std::move(observer);
}

}  // namespace tessaly
