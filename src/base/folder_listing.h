#pragma once

#include <vector>

#include "base/text.h"

namespace tessaly {

// The names of the regular files in `folder` (no separator at its end) that hold at least one byte,
// in no particular order; none when the folder cannot be listed. A name GBK cannot hold is left
// out: the core could not name that file again.
std::vector<Text> NonEmptyFilesIn(const Text& folder);

}  // namespace tessaly
