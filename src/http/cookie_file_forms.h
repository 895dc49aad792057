#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/text.h"

// The content of a cookie file in the three forms sellers paste: the value of a
// Cookie request header, a Netscape cookies.txt (curl, wget and browser extensions
// write it), and a JSON array of cookie objects (Cookie-Editor, EditThisCookie).
// The form is told by shape alone, never by trying one after another.
namespace tessaly {

enum class CookieFileForm {
  kHeaderValue,  // anything that is not one of the two below
  kNetscape,  // the first line that is not blank starts with '#', or a line has seven tab-separated
              // fields
  kJson,      // the first byte that is not white space is '['
};

CookieFileForm RecogniseCookieFileForm(const Text& content);

// The cookie value a request to `url` carries at `now` (seconds since 1970):
// - a header value as it stands, without one leading "Cookie:" label (any case,
//   blanks around it); its line breaks are the request's business;
// - from the other forms, the cookies whose domain matches the host (RFC 6265; a
//   host-only cookie its own host alone, a domain cookie never from a public
//   suffix), whose path matches the address's path, that are not secure-only on
//   plain http, and that have not expired (an expiry of 0, or none, is a session
//   cookie and kept): "name=value" pairs joined by "; " in file order.
// Empty: no Cookie line.
Text CookieValueForRequest(const Text& content, const Text& url, std::int64_t now);

// What a person should hear about a file that is not what its shape promises: a
// JSON export that cannot be read, or lines of a cookies.txt that are no cookies.
// In the user's language; empty when there is nothing to say.
std::string CookieFileProblem(const Text& content);

// One cookie of an export (a cookies.txt or a JSON array).
struct ExportedCookie {
  Text name;
  Text value;
  std::string domain;  // lower case, without a leading dot
  std::string path;
  bool hostOnly = false;
  bool secure = false;
  double expires = 0;  // 0: a session cookie
};

// A cookie file's content read once for the requests of many products: an export
// of many megabytes is parsed a single time, not once a product. The same answers
// as the two functions above.
class CookieFileContent {
 public:
  CookieFileContent() = default;  // an empty file: no Cookie line
  explicit CookieFileContent(const Text& content);

  Text ValueFor(const Text& url, std::int64_t now) const;  // CookieValueForRequest
  const std::string& Problem() const { return problem_; }  // CookieFileProblem
  CookieFileForm Form() const { return form_; }
  // An export (cookies.txt or JSON) of which nothing can be read: JSON that does not
  // parse or is no array, or not one cookie among entries or lines that are no
  // cookies (a file cut short). An empty export ("[]", a cookies.txt of comments)
  // is readable, it just holds no cookie; a header value is never unreadable.
  bool Unreadable() const { return unreadable_; }

 private:
  CookieFileForm form_ = CookieFileForm::kHeaderValue;
  Text header_value_;  // of the header value form
  std::vector<ExportedCookie> cookies_;
  std::string problem_;
  bool unreadable_ = false;
};

}  // namespace tessaly
