// The program's folder, found the same way on every system once the system's
// part has named it.
#include "base/file_primitives.h"
#include "base/file_system_edge.h"

namespace tessaly {

Text GetRunDirectory() {
  // Found once: the program file does not move while it runs.
  static const Text program_folder = detail::ProgramFolder();
  return program_folder;
}

}  // namespace tessaly
