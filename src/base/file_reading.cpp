/*
 * Reads a whole file into memory, optionally capped at a byte limit. Both public functions go
 * through ReadUpTo, which opens the file natively, rejects it early when its reported size is over
 * the limit, then reads 64 KiB chunks until end of file, leaving the content empty on any error or
 * overflow.
 */
#include <cstdint>

#include "base/file_primitives.h"
#include "base/file_system_edge.h"

namespace tessaly {
namespace {

// Reads until the end of the file or until more than `limit` bytes have come.
FileRead ReadUpTo(const Text& path, std::size_t limit, Bytes& content, const FileSeams* seams) {
  content.clear();
  if (path.empty()) return FileRead::kUnreadable;
  if (seams != nullptr) seams->Reading(path);
  long long size = 0;
  detail::NativeFile file(detail::OpenToRead(detail::SystemFileName(path), size));
  if (!file.valid()) return FileRead::kUnreadable;
  // Checked again in the loop, since the file may grow while it is read.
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

Bytes ReadFileBytes(const Text& path, const FileSeams* seams) {
  Bytes content;
  // The largest size_t means no limit; an unreadable file gives the same empty bytes as an empty
  // one.
  ReadUpTo(path, static_cast<std::size_t>(-1), content, seams);
  return content;
}

FileRead ReadFileBytesUpTo(const Text& path, std::size_t limit, Bytes& content,
                           const FileSeams* seams) {
  return ReadUpTo(path, limit, content, seams);
}

}  // namespace tessaly
