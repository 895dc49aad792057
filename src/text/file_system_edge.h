#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "text/file_writer.h"
#include "text/text.h"

// What the file primitives of each system (file_primitives.cpp on Linux,
// file_primitives_windows.cpp on Windows) give to the parts both share
// (run_directory.cpp). Not for use outside src/text.
namespace tessaly::detail {

// The folder that holds the program file, without a trailing separator; the
// current folder when the program file cannot be named.
Text ProgramFolder();
// Cuts trailing separators, so that joining with kPathSeparator never doubles one.
Text WithoutTrailingSeparator(Text path);
// The test seam of SetWriteFaultForTesting: whether the next write to `path`
// is to fail as a full disk would.
bool InjectedWriteFault(const Text& path);

// The native half of FileWriter, one per system. A temporary file beside where a
// write to the path lands (the target of a symbolic link), made exclusively, so
// that no other writer picks the same one; null when it cannot be made. It keeps
// the target's permissions where it replaces a file.
TemporaryFilePointer CreateTemporaryBeside(const Text& path);
bool AppendToTemporary(TemporaryFile& file, const std::uint8_t* data, std::size_t size);
// Closes it (flushed first where it replaces a file) and renames it into place;
// removes it when that fails.
bool MoveTemporaryIntoPlace(TemporaryFile& file);
void RemoveTemporary(TemporaryFile& file);

}  // namespace tessaly::detail
