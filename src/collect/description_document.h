#pragma once

#include <optional>
#include <vector>

#include "base/text.h"

// The document that holds a product's description. The description host answers
// today with a script, `var offer_details={"content":"<html of the description>"};`,
// and formerly with the description's markup itself; these read today's form and
// the pictures of any description markup.
namespace tessaly {

// Decodes a description document's body: by the charset its Content-Type header
// names (`responseHeaders` is the whole header block, "HTTP/1.1 200 OK\r\nContent-Type:
// text/html; charset=GBK\r\n…"; names as CharsetToGbk knows them, any case, quotes
// allowed); without one, as UTF-8 when the bytes are valid UTF-8, else as GBK. A body
// that begins with a UTF-8 byte-order mark is UTF-8 whatever the header says, and the
// mark is dropped. Zero bytes are dropped. An unknown charset name counts as none.
Text DecodeDescriptionDocument(const Bytes& body, const Text& responseHeaders);

// The pictures of a document in today's form, in document order, each once: nullopt
// when the document is not in that form (no `offer_details` object literal with a
// string member "content"), so the caller reads it by the older rule instead.
std::optional<std::vector<Text>> OfferDetailsPictures(const Text& document);

// The picture of every <img> tag of an HTML text, in document order, each address
// once: its data-lazyload-src, else its data-src, else its src (the first of them
// that is not empty; a lazily loaded picture's src is only a placeholder). Only
// http:// and https:// addresses count; "//host/path" is read as https://host/path,
// and the scheme is written in lower case.
std::vector<Text> ImageTagPictures(const Text& html);

}  // namespace tessaly
