#include "text/text_file.h"

#include <string>

#include "text/gbk.h"

namespace tessaly {
namespace {

std::u16string Utf16Units(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    units += static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  }
  return units;
}

Text UpToZero(Text text) {
  const std::size_t zero = text.find('\0');
  if (zero != Text::npos) text.resize(zero);
  return text;
}

}  // namespace

bool TextOfMarkedFile(std::string_view bytes, Text& text) {
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    text = UpToZero(Utf8ToGbk(bytes.substr(3)));
    return true;
  }
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    text = UpToZero(Utf16ToGbk(Utf16Units(bytes.substr(2), bytes[0] == '\xFE')));
    return true;
  }
  return false;
}

}  // namespace tessaly
