/*
 * Filters control bytes out of text one byte at a time, with one shared test for C0 controls and
 * DEL. The GBK filter drops every such byte. The UTF-8 filter keeps line feeds and also drops the
 * two-byte forms of C1 controls.
 */
#include "base/control_characters.h"

namespace tessaly {
namespace {

bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

}  // namespace

Text WithoutControlCharacters(const Text& gbk) {
  Text text;
  text.reserve(gbk.size());
  for (const char c : gbk) {
    if (!IsControlByte(static_cast<unsigned char>(c))) text += c;
  }
  return text;
}

std::string PrintableUtf8(std::string_view utf8) {
  std::string text;
  text.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte == '\n') {
      text += '\n';
      continue;
    }
    if (IsControlByte(byte)) continue;
    // C1 controls are 0xC2 0x80 to 0xC2 0x9F in UTF-8; 0xC2 0x9B is a CSI.
    if (byte == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
      // The continuation byte is skipped with its lead byte, so 0xC2 0x9B goes whole, while 0xC2
      // 0xA0 is kept.
      ++i;
      continue;
    }
    text += static_cast<char>(byte);
  }
  return text;
}

}  // namespace tessaly
