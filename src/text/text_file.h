#pragma once

#include <cstddef>
#include <string_view>

#include "base/text.h"

namespace tessaly {

// The most a links, settings or cookie file may hold, far above any real one: an
// endless input (a device, a pipe that never ends) is refused here rather than read
// until memory runs out.
inline constexpr std::size_t kTextFileLimit = std::size_t{64} << 20;
// The limit as messages name it.
inline constexpr char kTextFileLimitShown[] = "64 MB";

// The text of a file that begins with a byte-order mark, as Notepad saves "UTF-8",
// "Unicode" (UTF-16 little-endian) and "Unicode big endian": the mark dropped and
// the rest converted to GBK (a character GBK lacks becomes "?"), up to a zero
// character. False, and `text` untouched, for a file without a mark, which the
// caller reads as it always has.
bool TextOfMarkedFile(std::string_view bytes, Text& text);

// What a zero character does to a file's text: the cookie file ends at it, as it
// always has; in the other files it is dropped and the rest is read.
enum class ZeroCharacters { kEndTheText, kDropped };

// The text of a file whose bytes show that it is Unicode: a byte-order mark (as
// TextOfMarkedFile), or UTF-16 without one, told by its zero bytes, since text that
// is mostly ASCII, as cookies, links and settings are, has a zero in every other
// byte there and in no other encoding. False, and `text` untouched, for any other
// file.
bool TextOfUnicodeFile(std::string_view bytes, ZeroCharacters zeros, Text& text);

// The text of a file a person writes in an editor (the links, the settings): Unicode
// as above, else UTF-8 when the bytes are valid UTF-8, else GBK. Zero bytes are
// dropped wherever they are, so one stray zero hides nothing after it.
Text TextOfEditedFile(std::string_view bytes);

}  // namespace tessaly
