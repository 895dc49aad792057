#include "text/text_file.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/gbk.h"

namespace tessaly {
namespace {

enum class ByteOrder { kLittleEndian, kBigEndian };

std::u16string Utf16Units(std::string_view bytes, ByteOrder order) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    units += static_cast<char16_t>(order == ByteOrder::kBigEndian ? (first << 8) | second
                                                                  : (second << 8) | first);
  }
  return units;
}

Text WithZeros(Text text, ZeroCharacters zeros) {
  if (zeros == ZeroCharacters::kDropped) {
    std::erase(text, '\0');
  } else if (const std::size_t zero = text.find('\0'); zero != Text::npos) {
    text.resize(zero);
  }
  return text;
}

// Where the file begins is enough to tell: the head of an ASCII-heavy UTF-16 file
// has a zero in one byte of most units and seldom in the other, while a zero in
// GBK or UTF-8 text is a stray one. Two zeros at least, so that a short text with
// one stray zero at its end stays what it was.
constexpr std::size_t kSampledUnits = 512;

std::optional<ByteOrder> UnmarkedUtf16(std::string_view bytes) {
  const std::size_t units = std::min(bytes.size() / 2, kSampledUnits);
  std::size_t zerosFirst = 0;
  std::size_t zerosSecond = 0;
  for (std::size_t unit = 0; unit < units; ++unit) {
    if (bytes[2 * unit] == '\0') ++zerosFirst;
    if (bytes[2 * unit + 1] == '\0') ++zerosSecond;
  }
  const auto tells = [units](std::size_t zeros, std::size_t other) {
    return zeros >= 2 && zeros * 2 >= units && other < zeros;
  };
  if (tells(zerosSecond, zerosFirst)) return ByteOrder::kLittleEndian;
  if (tells(zerosFirst, zerosSecond)) return ByteOrder::kBigEndian;
  return std::nullopt;
}

bool TextOfMarked(std::string_view bytes, ZeroCharacters zeros, Text& text) {
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    text = WithZeros(Utf8ToGbk(bytes.substr(3)), zeros);
    return true;
  }
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    const ByteOrder order = bytes[0] == '\xFE' ? ByteOrder::kBigEndian : ByteOrder::kLittleEndian;
    text = WithZeros(Utf16ToGbk(Utf16Units(bytes.substr(2), order)), zeros);
    return true;
  }
  return false;
}

}  // namespace

bool TextOfMarkedFile(std::string_view bytes, Text& text) {
  return TextOfMarked(bytes, ZeroCharacters::kEndTheText, text);
}

bool TextOfUnicodeFile(std::string_view bytes, ZeroCharacters zeros, Text& text) {
  if (TextOfMarked(bytes, zeros, text)) return true;
  const std::optional<ByteOrder> order = UnmarkedUtf16(bytes);
  if (!order) return false;
  text = WithZeros(Utf16ToGbk(Utf16Units(bytes, *order)), zeros);
  return true;
}

Text TextOfEditedFile(std::string_view bytes) {
  Text text;
  if (TextOfUnicodeFile(bytes, ZeroCharacters::kDropped, text)) return text;
  text = Text(bytes);
  std::erase(text, '\0');
  if (IsValidUtf8(text)) return Utf8ToGbk(text);
  return text;
}

}  // namespace tessaly
