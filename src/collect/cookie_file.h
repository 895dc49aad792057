#pragma once

#include <memory>

#include "base/text.h"
#include "http/cookie_file_forms.h"

namespace tessaly {

// "阿里cookies.txt" in the run directory, unless a front end names another file
// (the headless collector's --cookies). Its whole content is the cookie header value.
Text CookieFilePath();
void SetCookieFilePath(const Text& path);  // empty: back to the run directory's file

// The file's content up to its first zero byte, or, for a file in UTF-16 (with a
// byte-order mark or without), up to its first zero character; the empty text when
// it is missing, cannot be read or holds more than kTextFileLimit bytes.
Text ReadCookieFile();
// Replaces the file with exactly these bytes (no terminator, no line break added).
bool WriteCookieFile(const Text& value);

// The cookie file as it is now, for the run's requests.
struct CookieFileState {
  CookieFileContent content;  // empty (no Cookie line) when the file cannot be read
  bool tooLarge = false;      // it holds more than kTextFileLimit bytes
};
// Asked for every product, so that a cookie saved during a run counts from the next
// product on; read and parsed again only when the file has changed (its FileStamp)
// or another file is chosen, so an unchanged export of many megabytes costs once.
std::shared_ptr<const CookieFileState> CurrentCookieFile();
// The app's message box for a cookie file over kTextFileLimit, naming it.
Text CookieFileTooLargeMessage();

}  // namespace tessaly
