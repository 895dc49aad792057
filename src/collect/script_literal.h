#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Today's marketplace pages carry their data as JavaScript object literals inside
// script elements. Such a literal is close to JSON but not JSON: keys may be bare
// numbers or names, and strings may hold escapes JSON does not know. These read a
// literal out of a GBK page and turn it into strict JSON for a JSON parser.
namespace tessaly {

// Deeper nesting than any real page has; deeper literals count as unreadable.
inline constexpr int kMaxLiteralDepth = 256;

// The index one past the end of the object or array literal that begins at
// text[start] ('{' or '['), found by bracket matching that skips strings ("…" and
// '…', with their backslash escapes) and never takes the second byte of a GBK
// double-byte character for a bracket or a quote. std::string_view::npos when
// text[start] opens no literal, the literal does not end within the text, its
// brackets do not pair up, or it nests deeper than kMaxLiteralDepth.
std::size_t LiteralEnd(std::string_view text, std::size_t start);

// The literal (GBK) as strict JSON in UTF-8: bare keys quoted, single-quoted strings
// double-quoted, escapes JSON lacks rewritten, raw control characters in strings
// escaped. nullopt when the text is no literal that LiteralEnd would accept whole.
// The result may still fail to parse as JSON (a value such as `undefined`); the
// caller treats that as unreadable.
std::optional<std::string> LiteralAsJson(std::string_view literal);

// The literal that follows `marker` in `page`: after the marker, blanks and an
// optional '=' (with blanks around it), the literal that begins there, as
// LiteralAsJson gives it. Only the first occurrence of the marker counts.
// nullopt when the marker is missing or what follows is no literal.
std::optional<std::string> LiteralAfter(std::string_view page, std::string_view marker);

}  // namespace tessaly
