#pragma once

#include <string>
#include <string_view>

#include "base/text.h"

// Conversions at the edges of the core: everything inside is GBK, the file system
// and the terminal speak UTF-8, Qt speaks UTF-16.
namespace tessaly {

// Code page 936: 0x81 to 0xFE begin a two-byte character; every other byte,
// the euro sign 0x80 and 0xFF among them, is a character of its own unless it
// follows a lead byte.
inline bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// Characters that GBK cannot hold become "?", as the platform's conversion did.
Text Utf8ToGbk(std::string_view utf8);
Text Utf16ToGbk(std::u16string_view utf16);

// Bytes that are not valid GBK become U+FFFD.
std::string GbkToUtf8(std::string_view gbk);
// Whether the bytes are well-formed UTF-8 (no stray byte, no surrogate, no
// overlong form).
bool IsValidUtf8(std::string_view bytes);
std::u16string GbkToUtf16(std::string_view gbk);

// Decodes bytes of the named character set (any case; see charset_names.h) into GBK.
// False, with `out` untouched, when the name is not in that table: the same names
// are known on every system.
bool CharsetToGbk(std::string_view bytes, const std::string& charset, Text& out);

// GBK text from a UTF-8 literal in the sources: "程序启动......"_gbk.
inline Text operator""_gbk(const char* utf8, std::size_t length) {
  return Utf8ToGbk(std::string_view(utf8, length));
}

}  // namespace tessaly
