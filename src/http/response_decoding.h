#pragma once

#include "base/event_pump.h"
#include "base/text.h"

namespace tessaly {

// How a page declares its character set: the group is the set's name. Searched in
// the first 1024 bytes only.
inline constexpr char kCharsetDeclarationPattern[] = "<meta.+?charset=[^\\w]?([-\\w]+)";

// Whether the first 1024 bytes of the body declare a character set.
bool DeclaresCharset(const Bytes& body);

// The result text of a page: its bytes taken as GBK text, unless a meta tag in the
// first 1024 bytes declares another character set (any name but exactly "gbk" or
// "gb2312"); then the whole body is decoded from that set. An unknown name leaves
// the bytes as GBK text; characters that GBK lacks become "?". Zero bytes (zero
// characters) are dropped on every path, and the rest of the page is read. Pending
// events go through `events`, when given, once the set is known.
Text DecodeResponseText(const Bytes& body, const EventPump& events = {});

}  // namespace tessaly
