#pragma once

#include <cstdint>

#include "collect/run_context.h"
#include "http/cookie_file_forms.h"

namespace tessaly {

// What keeps a cookie file from getting the run past the marketplace's wall, told
// before the run so that the seller does not learn it from the wall itself.
enum class CookieFileFault {
  kNone,
  kMissingOrEmpty,       // no file, or nothing but blanks in it
  kUnreadable,           // an export of which nothing can be read (cut short)
  kNoMarketplaceCookie,  // an export without one live cookie for the product pages
};

// The fault of a cookie file's content at `now` (seconds since 1970). A header
// value is taken as it is: only an empty one is a fault.
CookieFileFault CookieContentFault(const CookieFileContent& content, std::int64_t now);

// The fault of the context's cookie file as it is now. A file too large to read is
// told by its own message (CookieFileTooLargeMessage) and is no fault here.
CookieFileFault CurrentCookieFileFault(RunContext& context);

}  // namespace tessaly
