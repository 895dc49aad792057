#pragma once

#include "base/text.h"

namespace tessaly {

// The one way a text of the seller's or of a product page (a category level, a
// title, an SKU name, a product ID) becomes the name of a file or folder of the
// run: without control characters (WithoutControlCharacters), with SanitizeName's
// replacements, then SafeName's rules for a name that is to
// carry `suffix` (which the caller appends), Windows' own among them in the
// Windows build. The empty name stays empty.
Text FileName(const Text& name, const Text& suffix = {});

}  // namespace tessaly
