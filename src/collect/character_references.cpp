#include "collect/character_references.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "base/gbk.h"

namespace tessaly {
namespace {

struct NamedReference {
  std::string_view name;
  char32_t character;
};

// The named references of product titles, item numbers and prices; the full HTML
// list of two thousand names holds nothing else a seller's page would use.
constexpr NamedReference kNamed[] = {
    {"amp", U'&'},    {"lt", U'<'},    {"gt", U'>'},     {"quot", U'"'},   {"apos", U'\''},
    {"nbsp", U' '},   {"yen", U'¥'},   {"times", U'×'},  {"divide", U'÷'}, {"middot", U'·'},
    {"hellip", U'…'}, {"mdash", U'—'}, {"ndash", U'–'},  {"lsquo", U'‘'},  {"rsquo", U'’'},
    {"ldquo", U'“'},  {"rdquo", U'”'}, {"laquo", U'«'},  {"raquo", U'»'},  {"bull", U'•'},
    {"copy", U'©'},   {"reg", U'®'},   {"trade", U'™'},  {"deg", U'°'},    {"plusmn", U'±'},
    {"sup2", U'²'},   {"sup3", U'³'},  {"frac12", U'½'}, {"frac14", U'¼'}, {"frac34", U'¾'},
    {"cent", U'¢'},   {"pound", U'£'}, {"euro", U'€'},   {"sect", U'§'},   {"permil", U'‰'},
    {"prime", U'′'},  {"Prime", U'″'}, {"le", U'≤'},     {"ge", U'≥'},     {"ne", U'≠'},
    {"larr", U'←'},   {"rarr", U'→'},  {"uarr", U'↑'},   {"darr", U'↓'},   {"hearts", U'♥'},
    {"star", U'☆'},   {"check", U'✓'}, {"micro", U'µ'},
};

std::string Utf8Of(char32_t c) {
  std::string utf8;
  if (c < 0x80) {
    utf8 += static_cast<char>(c);
  } else if (c < 0x800) {
    utf8 += static_cast<char>(0xC0 | (c >> 6));
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    utf8 += static_cast<char>(0xE0 | (c >> 12));
    utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    utf8 += static_cast<char>(0xF0 | (c >> 18));
    utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
  }
  return utf8;
}

bool IsDigit(char c, bool hex) {
  return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

// The character of the reference whose name or number stands between '&' and ';'.
bool Referenced(std::string_view body, char32_t& character) {
  if (body.size() >= 2 && body[0] == '#') {
    const bool hex = body[1] == 'x' || body[1] == 'X';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 8) return false;
    std::uint32_t value = 0;
    for (char c : digits) {
      if (!IsDigit(c, hex)) return false;
      const std::uint32_t digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
      value = value * (hex ? 16 : 10) + digit;
    }
    // No zero byte, no surrogate half and nothing past Unicode reach a text.
    const bool usable = value != 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
    character = usable ? static_cast<char32_t>(value) : U'\uFFFD';
    return true;
  }
  for (const NamedReference& named : kNamed) {
    if (named.name == body) {
      character = named.character;
      return true;
    }
  }
  return false;
}

}  // namespace

// '&' and ';' lie below 0x40, so neither is ever the second byte of a GBK character:
// a byte scan finds only real ones.
Text DecodeCharacterReferences(const Text& text) {
  Text decoded;
  decoded.reserve(text.size());
  std::size_t from = 0;
  for (;;) {
    const std::size_t amp = text.find('&', from);
    if (amp == Text::npos) break;
    decoded.append(text, from, amp - from);
    // A reference is at most 11 characters before its ";": looking no further keeps
    // a page of many "&" without one linear.
    const std::string_view name = std::string_view(text).substr(amp + 1, 12);
    const std::size_t semicolon = name.find(';');
    char32_t character = 0;
    if (semicolon != std::string_view::npos && Referenced(name.substr(0, semicolon), character)) {
      decoded += Utf8ToGbk(Utf8Of(character));
      from = amp + 1 + semicolon + 1;
    } else {
      decoded += '&';
      from = amp + 1;
    }
  }
  decoded.append(text, from);
  return decoded;
}

}  // namespace tessaly
