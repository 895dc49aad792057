/*
 * Tells a web page apart from picture bytes using the Content-Type and the first bytes of the
 * body. Blanks are skipped by narrowing string_views, and prefixes are compared without regard to
 * case against lowercase literals.
 */
#include "collect/picture_check.h"

#include <cctype>

namespace tessaly {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

bool StartsWithAnyCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // Only the text is lowered, so every prefix passed here must already be lowercase.
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

std::string_view WithoutLeadingBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

}  // namespace

bool IsWebPageAnswer(std::string_view contentType, std::string_view head) {
  // Parameters after ';' are dropped and blanks trimmed, so " Text/HTML ; charset=gbk" becomes
  // "Text/HTML".
  std::string_view type = WithoutLeadingBlanks(contentType.substr(0, contentType.find(';')));
  while (!type.empty() && IsBlank(type.back())) type.remove_suffix(1);
  // The length check makes the type match exactly, so "text/html5" is not taken for a page.
  if (type.size() == 9 && StartsWithAnyCase(type, "text/html")) return true;

  // The three bytes of a UTF-8 byte-order mark are skipped before the leading blanks.
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  head = WithoutLeadingBlanks(head);
  if (StartsWithAnyCase(head, "<!doctype")) return true;
  // "<html" alone or before what ends a tag name: "<htmlfoo" is no HTML document.
  if (!StartsWithAnyCase(head, "<html")) return false;
  return head.size() == 5 || IsBlank(head[5]) || head[5] == '>' || head[5] == '/';
}

}  // namespace tessaly
