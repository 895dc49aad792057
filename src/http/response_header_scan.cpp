/*
 * Pulls cookies and the redirect target out of a raw response header block, one CRLF-separated
 * line at a time. The pointer overload hands its work to the optional overload, and a merge with
 * the caller's cookies, when asked for, runs last on the collected text.
 */
#include "http/response_header_scan.h"

#include "http/cookie_merge.h"
#include "text/text_between.h"
#include "text/text_primitives.h"

namespace tessaly {

// The Location value is copied out only when some line gave one, so `*redirectLocation` keeps its
// earlier text when there is none.
void ScanResponseHeaders(Text& headers, Text& returnedCookies, Text* redirectLocation,
                         Text* cookies, bool mergeCookies, const EventPump& events) {
  std::optional<Text> location;
  ScanResponseHeaders(headers, returnedCookies, location, cookies, mergeCookies, events);
  if (redirectLocation != nullptr && location) *redirectLocation = *location;
}

void ScanResponseHeaders(Text& headers, Text& returnedCookies,
                         std::optional<Text>& redirectLocation, Text* cookies, bool mergeCookies,
                         const EventPump& events) {
  headers = ReplaceText(headers, "Set-Cookie", "Set-Cookie");
  bool appended = false;
  for (const Text& line : SplitText(headers, "\r\n")) {
    if (FindText(line, "Set-Cookie") != -1) {
      // With a ";" in the line, the name=value is taken between the prefix and the first ";":
      // "Set-Cookie: a=1; Path=/" gives "a=1". Without one, the prefix is removed and the rest is
      // kept whole.
      const Text item = FindText(line, kSetCookieRight) != -1
                            ? TextBetween(line, kSetCookieLeft, kSetCookieRight)
                            : ReplaceText(line, kSetCookieLeft, "");
      returnedCookies += TrimSpaces(item) + "; ";
      appended = true;
    }
    if (CompareText(TextLeft(line, 10), "Location: ", false) == 0) {
      // Each matching line overwrites the value, so the last Location line wins.
      redirectLocation = TextMid(line, 11, TextLength(line));
    }
    PumpEvents(events);
  }
  // Only the "; " appended here goes: what the variable held before stays whole.
  if (appended) returnedCookies = TextLeft(returnedCookies, TextLength(returnedCookies) - 2);
  if (mergeCookies && cookies != nullptr) returnedCookies = MergeCookies(*cookies, returnedCookies);
}

}  // namespace tessaly
