#pragma once

#include <functional>
#include <optional>
#include <system_error>

#include "base/file_primitives.h"
#include "base/text.h"

// A file that runs add lines to, in this process and in others at the same time,
// such as a category folder's record of complete products. Each change holds one
// lock for the file's folder (FolderLock), so a rewrite never drops a line another
// run adds meanwhile; an addition is one write at the end of the file, so it costs
// the same however long the file has grown.
namespace tessaly {

// The file's bytes, empty when there is none or it cannot be read.
Bytes ReadAppendedFile(const Text& path, const FileSeams* seams = nullptr);

// Adds `bytes` at the end of the file, which is made when missing. False when it
// cannot be written (a folder in its way, a full disk), with *why, when given,
// telling why; the seams' write fault is consulted as for any write.
bool AppendToFile(const Text& path, const Bytes& bytes, const FileSeams* seams = nullptr,
                  std::error_code* why = nullptr);

// Reads the file and replaces it whole (WriteFileBytes) with what `rewrite` makes
// of its bytes, unless that is nullopt, while no addition can come between. False
// when the file could not be replaced, with *why, when given, telling why.
bool RewriteAppendedFile(const Text& path,
                         const std::function<std::optional<Bytes>(const Bytes&)>& rewrite,
                         const FileSeams* seams = nullptr, std::error_code* why = nullptr);

}  // namespace tessaly
