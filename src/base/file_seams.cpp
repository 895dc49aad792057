#include "base/file_primitives.h"

namespace tessaly {

// One call at a time: a seam runs on the thread that writes or reads, the I/O
// thread of a run's engine as well as the run's own.
bool FileSeams::WriteFails(const Text& path) const {
  std::lock_guard lock(mutex_);
  return writeFault && writeFault(path);
}

void FileSeams::Reading(const Text& path) const {
  std::lock_guard lock(mutex_);
  if (readObserver) readObserver(path);
}

}  // namespace tessaly
