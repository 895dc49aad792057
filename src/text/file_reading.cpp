/*
 * Reads a whole file into memory; an empty path, a file that cannot be opened, or a read error all
 * give empty bytes.
 */
#include <cstdint>

#include "text/file_primitives.h"
#include "text/file_system_edge.h"

namespace tessaly {

Bytes ReadFileBytes(const Text& path) {
  if (path.empty()) return {};
  long long size = 0;
  detail::NativeFile file(detail::OpenToRead(detail::SystemFileName(path), size));
  if (!file.valid()) return {};
  Bytes content;
  content.reserve(static_cast<std::size_t>(size));
  std::uint8_t chunk[65536];
  for (;;) {
    const long long got = detail::ReadSome(file.get(), chunk, sizeof chunk);
    // A read error drops everything read so far.
    if (got < 0) return {};
    if (got == 0) break;
    content.insert(content.end(), chunk, chunk + got);
  }
  return content;
}

}  // namespace tessaly
