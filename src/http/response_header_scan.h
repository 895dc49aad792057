#pragma once

#include <optional>

#include "base/event_pump.h"
#include "base/text.h"

namespace tessaly {

// A cookie's name=value lies between these two in its Set-Cookie line.
inline constexpr char kSetCookieLeft[] = "Set-Cookie:";
inline constexpr char kSetCookieRight[] = ";";

// Reads the cookies and the redirect address out of a response header block.
// Every "Set-Cookie" (any case) in `headers` is rewritten with exactly these
// capitals. The name=value of each Set-Cookie line, followed by "; ", is appended to
// `returnedCookies`, which then loses that trailing "; ". `redirectLocation` takes
// the value of the last line starting with "Location: " (any case); it is left alone
// when there is none. With `cookies` given and `mergeCookies` true, the returned
// cookies are merged into `cookies` and `returnedCookies` becomes the merged text.
// Pending events go through `events`, when given, once for every header line.
void ScanResponseHeaders(Text& headers, Text& returnedCookies, Text* redirectLocation,
                         Text* cookies, bool mergeCookies, const EventPump& events = {});
// The same, with the redirect address set only when there is one.
void ScanResponseHeaders(Text& headers, Text& returnedCookies,
                         std::optional<Text>& redirectLocation, Text* cookies, bool mergeCookies,
                         const EventPump& events = {});

}  // namespace tessaly
