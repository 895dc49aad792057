#include "http/response_decoding.h"

#include <string>
#include <string_view>

#include "base/gbk.h"
#include "text/pattern_matcher.h"
#include "text/text_primitives.h"

namespace tessaly {
namespace {

constexpr int kDeclarationWindow = 1024;

// A UTF-8 byte order mark is the encoding's signature, not text; the decoder of the
// original platform dropped it as well.
std::string_view WithoutUtf8Signature(std::string_view bytes, const Text& charset) {
  if (CompareText(charset, "utf-8", false) == 0 && bytes.starts_with("\xEF\xBB\xBF")) {
    bytes.remove_prefix(3);
  }
  return bytes;
}

}  // namespace

bool DeclaresCharset(const Bytes& body) {
  // Looked for as DecodeResponseText looks: in the text without its zero bytes.
  Text text(body.begin(), body.end());
  std::erase(text, '\0');
  PatternMatcher matcher;
  return matcher.Search(kCharsetDeclarationPattern, TextLeft(text, kDeclarationWindow)) &&
         !matcher.SubMatchText(1, 1).empty();
}

Text DecodeResponseText(const Bytes& body, const EventPump& events) {
  // A text holds no zero byte; one in a page is dropped rather than made the page's
  // end, which would lose everything after it.
  Text result(body.begin(), body.end());
  std::erase(result, '\0');
  PatternMatcher matcher;
  if (!matcher.Search(kCharsetDeclarationPattern, TextLeft(result, kDeclarationWindow)))
    return result;
  const Text charset = matcher.SubMatchText(1, 1);
  if (!charset.empty() && CompareText(charset, "gbk") != 0 && CompareText(charset, "gb2312") != 0) {
    const std::string_view bytes(reinterpret_cast<const char*>(body.data()), body.size());
    Text decoded;
    if (CharsetToGbk(WithoutUtf8Signature(bytes, charset), charset, decoded)) {
      // The whole body is decoded, zero bytes and all; those characters go as above.
      std::erase(decoded, '\0');
      result = std::move(decoded);
    }
  }
  PumpEvents(events);
  return result;
}

}  // namespace tessaly
