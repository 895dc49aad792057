#pragma once

#include <string>
#include <string_view>

#include "base/text.h"

namespace tessaly {

// A GBK text without its control characters: the bytes 0x00 to 0x1F and 0x7F.
// None of them is ever the second byte of a GBK character, so no character is cut.
// GBK has no C1 control characters of its own; one that a page wrote as an escape
// has become "?" on its way into GBK.
Text WithoutControlCharacters(const Text& gbk);

// A UTF-8 text as a terminal may be given it: without C0 control characters but
// for line feeds, without DEL and without C1 control characters (U+0080 to U+009F),
// so that no byte of it starts an escape sequence, moves the cursor or rings.
std::string PrintableUtf8(std::string_view utf8);

}  // namespace tessaly
