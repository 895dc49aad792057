#include "collect/description_document.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_set>

#include "base/gbk.h"
#include "collect/character_references.h"
#include "collect/script_literal.h"
#include "collect/web_address.h"
#include "text/character_search.h"

namespace tessaly {
namespace {

constexpr std::size_t kNpos = std::string_view::npos;
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Whether `text` at `at` begins with `lower`, a lower-case ASCII word, in any case.
bool StartsWithAnyCase(std::string_view text, std::size_t at, std::string_view lower) {
  if (at > text.size() || text.size() - at < lower.size()) return false;
  for (std::size_t k = 0; k < lower.size(); ++k) {
    if (FoldByte(static_cast<unsigned char>(text[at + k])) !=
        static_cast<unsigned char>(lower[k])) {
      return false;
    }
  }
  return true;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The charset parameter of a Content-Type value; empty when it names none.
std::string CharsetParameter(std::string_view value) {
  std::size_t i = 0;
  while ((i = value.find(';', i)) != kNpos) {
    ++i;
    while (i < value.size() && IsBlank(value[i])) ++i;
    if (!StartsWithAnyCase(value, i, "charset")) continue;
    std::size_t at = i + 7;
    while (at < value.size() && IsBlank(value[at])) ++at;
    if (at >= value.size() || value[at] != '=') continue;
    ++at;
    while (at < value.size() && IsBlank(value[at])) ++at;
    std::size_t end = at;
    if (at < value.size() && (value[at] == '"' || value[at] == '\'')) {
      const char quote = value[at++];
      end = value.find(quote, at);
      if (end == kNpos) end = value.size();
    } else {
      while (end < value.size() && value[end] != ';' && !IsBlank(value[end])) ++end;
    }
    return std::string(Trimmed(value.substr(at, end - at)));
  }
  return {};
}

// The charset the header block's last Content-Type names: after redirects the block
// holds every response's headers, and the last response is the body's.
std::string HeaderCharset(std::string_view headers) {
  std::string charset;
  std::size_t lineStart = 0;
  while (lineStart < headers.size()) {
    std::size_t lineEnd = headers.find('\n', lineStart);
    if (lineEnd == kNpos) lineEnd = headers.size();
    const std::string_view line = headers.substr(lineStart, lineEnd - lineStart);
    if (StartsWithAnyCase(line, 0, "content-type")) {
      const std::string_view rest = Trimmed(line.substr(12));
      if (!rest.empty() && rest.front() == ':') charset = CharsetParameter(rest.substr(1));
    }
    lineStart = lineEnd + 1;
  }
  return charset;
}

// An attribute value as a browser reads it: character references decoded, blanks
// around it gone.
Text AttributeValue(std::string_view raw) {
  return Text(Trimmed(DecodeCharacterReferences(Text(Trimmed(raw)))));
}

// The attributes of one tag that decide its picture, each as first written.
struct ImageAttributes {
  std::optional<Text> lazyloadSource;
  std::optional<Text> dataSource;
  std::optional<Text> source;

  Text Picture() const {
    for (const std::optional<Text>* value : {&lazyloadSource, &dataSource, &source}) {
      if (*value && !(*value)->empty()) return WholeWebAddress(**value);
    }
    return {};
  }
};

bool EndsName(char c) { return IsBlank(c) || c == '=' || c == '>' || c == '/'; }

// Reads the attributes of the tag whose name ends at html[i] into `attributes` and
// returns the index after its '>', or npos when the tag is not closed.
std::size_t ReadImageTag(std::string_view html, std::size_t i, ImageAttributes& attributes) {
  while (i < html.size()) {
    while (i < html.size() && (IsBlank(html[i]) || html[i] == '/')) ++i;
    if (i >= html.size()) break;
    if (html[i] == '>') return i + 1;
    const std::size_t nameStart = i;
    ++i;  // a name may begin with '=', as browsers read it
    while (i < html.size() && !EndsName(html[i])) ++i;
    const std::string_view name = html.substr(nameStart, i - nameStart);
    while (i < html.size() && IsBlank(html[i])) ++i;
    std::string_view value;
    bool hasValue = false;
    if (i < html.size() && html[i] == '=') {
      ++i;
      while (i < html.size() && IsBlank(html[i])) ++i;
      if (i >= html.size()) break;
      hasValue = true;
      if (html[i] == '"' || html[i] == '\'') {
        const std::size_t end = html.find(html[i], i + 1);
        if (end == kNpos) break;
        value = html.substr(i + 1, end - i - 1);
        i = end + 1;
      } else {
        const std::size_t start = i;
        while (i < html.size() && !IsBlank(html[i]) && html[i] != '>') ++i;
        value = html.substr(start, i - start);
      }
    }
    std::optional<Text>* slot = nullptr;
    if (name.size() == 17 && StartsWithAnyCase(name, 0, "data-lazyload-src")) {
      slot = &attributes.lazyloadSource;
    } else if (name.size() == 8 && StartsWithAnyCase(name, 0, "data-src")) {
      slot = &attributes.dataSource;
    } else if (name.size() == 3 && StartsWithAnyCase(name, 0, "src")) {
      slot = &attributes.source;
    }
    if (slot != nullptr && !*slot) *slot = hasValue ? AttributeValue(value) : Text();
  }
  return kNpos;
}

}  // namespace

Text DecodeDescriptionDocument(const Bytes& body, const Text& responseHeaders) {
  std::string_view bytes(reinterpret_cast<const char*>(body.data()), body.size());
  // A byte-order mark outweighs the header, as it does in a browser.
  if (bytes.starts_with(kUtf8ByteOrderMark)) {
    return WithoutZeroBytes(Utf8ToGbk(WithoutZeroBytes(bytes.substr(kUtf8ByteOrderMark.size()))));
  }
  const Text plain = WithoutZeroBytes(bytes);
  const std::string charset = HeaderCharset(responseHeaders);
  Text decoded;
  if (!charset.empty() && CharsetToGbk(plain, charset, decoded)) return WithoutZeroBytes(decoded);
  if (IsValidUtf8(plain)) return WithoutZeroBytes(Utf8ToGbk(plain));
  return plain;
}

std::optional<std::vector<Text>> OfferDetailsPictures(const Text& document) {
  const std::optional<std::string> json = LiteralAfter(document, "offer_details");
  if (!json) return std::nullopt;
  const nlohmann::json details = nlohmann::json::parse(*json, nullptr, false);
  if (details.is_discarded() || !details.is_object()) return std::nullopt;
  const auto content = details.find("content");
  if (content == details.end() || !content->is_string()) return std::nullopt;
  return ImageTagPictures(WithoutZeroBytes(Utf8ToGbk(content->get_ref<const std::string&>())));
}

namespace {

// The elements whose content is text, not markup: an "<img" in a script, a style
// or a text area is no picture the description shows.
constexpr std::string_view kTextElements[] = {"script", "style", "textarea"};

// Where the text element whose start tag begins at html[i] ends (after its end
// tag), or i when none begins there; npos when it never ends.
std::size_t TextElementEnd(const Text& html, std::size_t i) {
  for (const std::string_view name : kTextElements) {
    const std::size_t after = i + 1 + name.size();
    if (!StartsWithAnyCase(html, i + 1, name) || (after < html.size() && !IsBlank(html[after]) &&
                                                  html[after] != '>' && html[after] != '/')) {
      continue;
    }
    // The first "</name" in any case ends it, as a browser reads it.
    for (std::size_t close = html.find("</", after); close != kNpos;
         close = html.find("</", close + 2)) {
      if (StartsWithAnyCase(html, close + 2, name)) return close + 2 + name.size();
    }
    return kNpos;
  }
  return i;
}

}  // namespace

std::vector<Text> ImageTagPictures(const Text& html) {
  std::vector<Text> pictures;
  std::unordered_set<Text> seen;
  std::size_t i = 0;
  while ((i = html.find('<', i)) != kNpos) {
    // A commented-out picture is never shown.
    if (html.compare(i, 4, "<!--") == 0) {
      const std::size_t end = html.find("-->", i + 4);
      if (end == kNpos) break;
      i = end + 3;
      continue;
    }
    if (const std::size_t textEnd = TextElementEnd(html, i); textEnd != i) {
      if (textEnd == kNpos) break;
      i = textEnd;
      continue;
    }
    const std::size_t nameEnd = i + 4;
    if (!StartsWithAnyCase(html, i + 1, "img") ||
        (nameEnd < html.size() && !IsBlank(html[nameEnd]) && html[nameEnd] != '/' &&
         html[nameEnd] != '>')) {
      ++i;
      continue;
    }
    ImageAttributes attributes;
    const std::size_t tagEnd = ReadImageTag(html, nameEnd, attributes);
    // A tag the text leaves open is no element.
    if (tagEnd == kNpos) break;
    i = tagEnd;
    Text picture = attributes.Picture();
    if (!picture.empty() && seen.insert(picture).second) pictures.push_back(std::move(picture));
  }
  return pictures;
}

}  // namespace tessaly
