// What the file primitives share on every system: the program's folder, and the
// seams tests hand them.
#include "text/file_primitives.h"
#include "text/file_system_edge.h"

namespace tessaly {

Text GetRunDirectory() {
  // Found once: the program file does not move while it runs.
  static const Text program_folder = detail::ProgramFolder();
  return program_folder;
}

bool FileSeams::WriteFails(const Text& path) const {
  std::lock_guard lock(mutex_);
  return writeFault && writeFault(path);
}

void FileSeams::Reading(const Text& path) const {
  std::lock_guard lock(mutex_);
  if (readObserver) readObserver(path);
}

}  // namespace tessaly
