#include "collect/script_literal.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string>

#include "base/gbk.h"
#include "text/character_search.h"

namespace tessaly {
namespace {

constexpr std::size_t kNpos = std::string_view::npos;

unsigned char ByteAt(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]);
}

// How many bytes the character at text[i] takes. Only a lead byte followed by a
// byte that can trail it makes a pair; a lead byte before anything else (a quote,
// a bracket, the end of the text) stands alone, as the browser and GbkToUtf8 read
// it, so the byte after it keeps its own meaning and the JSON written here keeps
// its structure through the conversion.
std::size_t CharacterLength(std::string_view text, std::size_t i) {
  if (!IsLeadByte(ByteAt(text, i)) || i + 1 >= text.size()) return 1;
  const unsigned char trail = ByteAt(text, i + 1);
  return trail >= 0x40 && trail <= 0xFE && trail != 0x7F ? 2 : 1;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsIdentifierStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}

bool IsIdentifierPart(char c) { return IsIdentifierStart(c) || IsDigit(c); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of `count` hex digits at text[i], or -1 when they are not all there.
long HexNumber(std::string_view text, std::size_t i, std::size_t count) {
  if (i + count > text.size()) return -1;
  long value = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const int digit = HexValue(text[i + k]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

// Where the string whose opening quote is text[start] ends (one past its closing
// quote), or npos when it runs to the end of the text.
std::size_t StringEnd(std::string_view text, std::size_t start) {
  const char quote = text[start];
  std::size_t i = start + 1;
  while (i < text.size()) {
    const char c = text[i];
    if (c == quote) return i + 1;
    if (c == '\\') {
      if (i + 1 >= text.size()) return kNpos;
      i += 1 + CharacterLength(text, i + 1);
    } else {
      i += CharacterLength(text, i);
    }
  }
  return kNpos;
}

class JsonWriter {
 public:
  explicit JsonWriter(std::size_t capacity) { out_.reserve(capacity + capacity / 8 + 16); }

  std::string& out() { return out_; }

  // \uXXXX for a UTF-16 unit; JSON has no way to write a zero that the caller's
  // texts could hold, so a zero is written as nothing.
  void Unit(unsigned unit) {
    if (unit == 0) return;
    static constexpr char kHex[] = "0123456789abcdef";
    out_ += "\\u";
    out_ += kHex[(unit >> 12) & 0xF];
    out_ += kHex[(unit >> 8) & 0xF];
    out_ += kHex[(unit >> 4) & 0xF];
    out_ += kHex[unit & 0xF];
  }

  void CodePoint(unsigned long point) {
    if (point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
      Unit(0xFFFD);
    } else if (point >= 0x10000) {
      point -= 0x10000;
      Unit(0xD800 + static_cast<unsigned>(point >> 10));
      Unit(0xDC00 + static_cast<unsigned>(point & 0x3FF));
    } else {
      Unit(static_cast<unsigned>(point));
    }
  }

  // A character below 0x20 as JSON writes it inside a string: \b \t \n \f \r
  // have a short form (0x0B, between them, has none).
  void Control(unsigned char c) {
    if (c >= '\b' && c <= '\r' && c != 0x0B) {
      out_ += '\\';
      out_ += "btn?fr"[c - '\b'];
    } else {
      Unit(c);
    }
  }

 private:
  std::string out_;
};

// Rewrites the escape whose backslash is text[i] and returns the index after it.
// JavaScript reads an escape of a character that has no escape meaning as the
// character itself ("\a" is "a"), which is what is written here too.
std::size_t RewriteEscape(std::string_view text, std::size_t i, JsonWriter& writer) {
  std::string& out = writer.out();
  const std::size_t at = i + 1;  // StringEnd has made sure a character follows
  const char c = text[at];
  // The escapes JSON has, written as they are; '/' needs none.
  if (c == '"' || c == '\\' || c == 'b' || c == 'f' || c == 'n' || c == 'r' || c == 't') {
    out += '\\';
    out += c;
    return at + 1;
  }
  switch (c) {
    case 'v':
      writer.Unit(0x0B);
      return at + 1;
    // A line continuation: the string goes on without the line break.
    case '\n':
      return at + 1;
    case '\r':
      return at + 1 < text.size() && text[at + 1] == '\n' ? at + 2 : at + 1;
    case 'x': {
      const long value = HexNumber(text, at + 1, 2);
      if (value < 0) break;
      writer.Unit(static_cast<unsigned>(value));
      return at + 3;
    }
    case 'u': {
      if (at + 1 < text.size() && text[at + 1] == '{') {
        // \u{1F600}: up to six digits, then the brace.
        unsigned long point = 0;
        std::size_t k = at + 2;
        for (; k < text.size() && k < at + 8 && HexValue(text[k]) >= 0; ++k) {
          point = point * 16 + static_cast<unsigned>(HexValue(text[k]));
        }
        if (k == at + 2 || k >= text.size() || text[k] != '}') break;
        writer.CodePoint(point);
        return k + 1;
      }
      const long unit = HexNumber(text, at + 1, 4);
      if (unit < 0) break;
      if (unit >= 0xD800 && unit <= 0xDBFF && at + 6 < text.size() && text[at + 5] == '\\' &&
          text[at + 6] == 'u') {
        const long low = HexNumber(text, at + 7, 4);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          writer.Unit(static_cast<unsigned>(unit));
          writer.Unit(static_cast<unsigned>(low));
          return at + 11;
        }
      }
      // A surrogate without its partner is legal in a script and fatal to JSON.
      writer.Unit(unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : static_cast<unsigned>(unit));
      return at + 5;
    }
    default:
      break;
  }
  if (c >= '0' && c <= '7') {
    // Old scripts' octal escapes: \0 and \101; at most three digits up to \377.
    unsigned value = static_cast<unsigned>(c - '0');
    std::size_t k = at + 1;
    const std::size_t limit = c <= '3' ? at + 3 : at + 2;
    for (; k < limit && k < text.size() && text[k] >= '0' && text[k] <= '7'; ++k) {
      value = value * 8 + static_cast<unsigned>(text[k] - '0');
    }
    writer.Unit(value);
    return k;
  }
  // Any other character stands for itself, a double-byte one included.
  const unsigned char byte = ByteAt(text, at);
  if (byte == 0) return at + 1;
  if (byte < 0x20) {
    writer.Control(byte);
    return at + 1;
  }
  const std::size_t length = CharacterLength(text, at);
  out.append(text.substr(at, length));
  return at + length;
}

// Copies the string whose opening quote is text[start] as a double-quoted JSON
// string and returns the index after its closing quote.
std::size_t RewriteString(std::string_view text, std::size_t start, JsonWriter& writer) {
  std::string& out = writer.out();
  const char quote = text[start];
  out += '"';
  std::size_t i = start + 1;
  while (i < text.size()) {
    const unsigned char byte = ByteAt(text, i);
    if (byte == static_cast<unsigned char>(quote)) {
      out += '"';
      return i + 1;
    }
    if (byte == '\\') {
      i = RewriteEscape(text, i, writer);
    } else if (byte == '"') {
      out += "\\\"";
      ++i;
    } else if (byte < 0x20) {
      if (byte != 0) writer.Control(byte);
      ++i;
    } else {
      // Runs of plain bytes go over in one append; a pair's trail byte may look
      // like a backslash or a quote and must go with its lead.
      std::size_t end = i;
      while (end < text.size()) {
        const unsigned char b = ByteAt(text, end);
        if (b == '\\' || b == '"' || b == static_cast<unsigned char>(quote) || b < 0x20) break;
        end += CharacterLength(text, end);
      }
      out.append(text.substr(i, end - i));
      i = end;
    }
  }
  return i;
}

// The end of the bare key that begins at text[i], or i when none begins there: a
// run of digits or a name, followed (after blanks) by ':'.
std::size_t BareKeyEnd(std::string_view text, std::size_t i) {
  std::size_t end = i;
  if (IsDigit(text[i])) {
    while (end < text.size() && IsDigit(text[end])) ++end;
  } else if (IsIdentifierStart(text[i])) {
    while (end < text.size() && IsIdentifierPart(text[end])) ++end;
  } else {
    return i;
  }
  std::size_t after = end;
  while (after < text.size() && IsBlank(text[after])) ++after;
  return after < text.size() && text[after] == ':' ? end : i;
}

// The end of the decimal number that begins at text[i]: digits, a fraction and
// an exponent, as far as they go.
std::size_t NumberEnd(std::string_view text, std::size_t i) {
  const auto digits = [&] {
    while (i < text.size() && IsDigit(text[i])) ++i;
  };
  digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    digits();
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t k = i + 1;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
    if (k < text.size() && IsDigit(text[k])) {
      i = k;
      digits();
    }
  }
  return i;
}

// Whether the decimal number is beyond what a double holds. Not strtod: it reads
// by the process's locale, which a desktop may have set to a decimal comma.
bool Overflows(std::string_view number) {
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc::result_out_of_range || end != number.data() + number.size()) return false;
  // Out of range the other way, too small for a double, is as good as zero.
  const std::size_t exponent = number.find_first_of("eE");
  if (exponent != std::string_view::npos && number[exponent + 1] == '-') return false;
  return number.substr(0, number.find_first_of(".eE")).find_first_not_of('0') !=
         std::string_view::npos;
}

// Zero bytes are never passed on: the texts built from the result cannot hold one.
std::string WithoutZeros(std::string text) {
  if (text.find('\0') != std::string::npos) std::erase(text, '\0');
  return text;
}

}  // namespace

std::size_t LiteralEnd(std::string_view text, std::size_t start) {
  if (start >= text.size() || (text[start] != '{' && text[start] != '[')) return kNpos;
  std::array<char, kMaxLiteralDepth> open{};
  std::size_t depth = 0;
  std::size_t i = start;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '{' || c == '[') {
      if (depth == open.size()) return kNpos;
      open[depth++] = c;
      ++i;
    } else if (c == '}' || c == ']') {
      if (open[depth - 1] != (c == '}' ? '{' : '[')) return kNpos;
      if (--depth == 0) return i + 1;
      ++i;
    } else if (c == '"' || c == '\'') {
      i = StringEnd(text, i);
      if (i == kNpos) return kNpos;
    } else {
      i += CharacterLength(text, i);
    }
  }
  return kNpos;
}

std::optional<std::string> LiteralAsJson(std::string_view literal) {
  if (LiteralEnd(literal, 0) != literal.size()) return std::nullopt;
  JsonWriter writer(literal.size());
  std::string& out = writer.out();
  // The last byte outside strings that was not a blank: a bare key follows '{' or ','.
  char previous = '\0';
  std::size_t i = 0;
  while (i < literal.size()) {
    const char c = literal[i];
    if (c == '"' || c == '\'') {
      i = RewriteString(literal, i, writer);
      previous = '"';
      continue;
    }
    if (IsBlank(c)) {
      out += c;
      ++i;
      continue;
    }
    if (c == '\0') {
      ++i;
      continue;
    }
    if (previous == '{' || previous == ',') {
      const std::size_t keyEnd = BareKeyEnd(literal, i);
      if (keyEnd != i) {
        out += '"';
        out.append(literal.substr(i, keyEnd - i));
        out += '"';
        i = keyEnd;
        previous = '"';
        continue;
      }
    }
    // A number too large for a double (1e999) is Infinity to a script and an error
    // to a JSON parser: it is read as the largest number there is.
    if (IsDigit(c)) {
      const std::size_t numberEnd = NumberEnd(literal, i);
      if (Overflows(literal.substr(i, numberEnd - i))) {
        out += "1.7976931348623157e308";
        previous = '0';
        i = numberEnd;
        continue;
      }
    }
    // Names and numbers go over whole, so that the digits of a value never
    // pass for a key.
    std::size_t end = i + CharacterLength(literal, i);
    if (IsIdentifierPart(c)) {
      while (end < literal.size() && IsIdentifierPart(literal[end])) ++end;
    }
    out.append(literal.substr(i, end - i));
    previous = c;
    i = end;
  }
  return WithoutZeros(GbkToUtf8(out));
}

std::optional<std::string> LiteralAfter(std::string_view page, std::string_view marker) {
  std::size_t i = page.find(marker);
  if (i == kNpos) return std::nullopt;
  i += marker.size();
  while (i < page.size() && IsBlank(page[i])) ++i;
  if (i < page.size() && page[i] == '=') {
    ++i;
    while (i < page.size() && IsBlank(page[i])) ++i;
  }
  const std::size_t end = LiteralEnd(page, i);
  if (end == kNpos) return std::nullopt;
  return LiteralAsJson(page.substr(i, end - i));
}

}  // namespace tessaly
