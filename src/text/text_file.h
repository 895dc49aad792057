#pragma once

#include <string_view>

#include "text/text.h"

namespace tessaly {

// The text of a file that begins with a byte-order mark, as Notepad saves "UTF-8",
// "Unicode" (UTF-16 little-endian) and "Unicode big endian": the mark dropped and
// the rest converted to GBK (a character GBK lacks becomes "?"), up to a zero
// character. False, and `text` untouched, for a file without a mark, which the
// caller reads as it always has.
bool TextOfMarkedFile(std::string_view bytes, Text& text);

}  // namespace tessaly
