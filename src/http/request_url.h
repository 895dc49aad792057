#pragma once

#include <optional>
#include <string>

#include "base/text.h"

namespace tessaly {

// The address as libcurl takes it: UTF-8 (a non-ASCII host goes through IDN), and
// every byte outside printable ASCII, the blank included, percent-encoded after the
// host part, the way browsers send such paths.
std::string UrlForCurl(const Text& url);

// Scheme, host and port of an absolute http or https address; what a redirect must
// keep for the caller's cookie line and credentials to go along.
struct UrlOrigin {
  std::string scheme;  // "http" or "https"
  std::string host;    // lower case
  long port = 0;       // the scheme's default when the address names none
  bool operator==(const UrlOrigin&) const = default;
};

// Nothing for an address that cannot be split or has another scheme.
std::optional<UrlOrigin> HttpOrigin(const std::string& curlUrl);

// The path of an address as sent on the wire, without its query: "/" when the
// address names none, empty when it cannot be split.
std::string UrlPath(const std::string& curlUrl);

// `location` (a redirect's target, perhaps relative) as an absolute address, read
// against `base`; empty when either cannot be read.
std::string ResolvedAddress(const std::string& base, const std::string& location);

}  // namespace tessaly
