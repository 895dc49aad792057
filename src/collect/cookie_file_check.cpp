/*
 * Turns a cookie file's parsed content into one CookieFileFault. CurrentCookieFileFault takes the
 * context's cached file state and hands its content, with the current clock in seconds, to
 * CookieContentFault, which judges the value that would be sent to a product page.
 */
#include "collect/cookie_file_check.h"

#include <ctime>
#include <memory>

#include "collect/addresses.h"
#include "collect/cookie_file.h"

namespace tessaly {

CookieFileFault CookieContentFault(const CookieFileContent& content, std::int64_t now) {
  // Any product page: the cookies an export holds for one hold for all of them.
  const Text value = content.ValueFor(ProductPageAddress("000000000000.html"), now);
  // A header value is only checked for blanks, so it never yields kUnreadable or
  // kNoMarketplaceCookie.
  if (content.Form() == CookieFileForm::kHeaderValue) {
    return value.find_first_not_of(" \t\r\n;") == Text::npos ? CookieFileFault::kMissingOrEmpty
                                                             : CookieFileFault::kNone;
  }
  if (content.Unreadable()) return CookieFileFault::kUnreadable;
  return value.empty() ? CookieFileFault::kNoMarketplaceCookie : CookieFileFault::kNone;
}

CookieFileFault CurrentCookieFileFault(RunContext& context) {
  const std::shared_ptr<const CookieFileState> file = CurrentCookieFile(context);
  if (file->tooLarge) return CookieFileFault::kNone;
  return CookieContentFault(file->content, static_cast<std::int64_t>(std::time(nullptr)));
}

}  // namespace tessaly
