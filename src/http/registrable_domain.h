#pragma once

#include <string>

namespace tessaly {

// Whether two host names (lower case, as UrlOrigin holds them) belong to one site:
// the same name, or names under the same registrable domain by the Public Suffix
// List (detail.1688.com and login.1688.com share 1688.com; a.com.cn and b.com.cn
// share nothing, com.cn being a public suffix). An address literal, a public suffix
// itself, or a machine without any copy of the list matches only its own name.
bool SameRegistrableDomain(const std::string& firstHost, const std::string& host);

// An IPv4 or IPv6 address rather than a name. The list knows nothing of addresses:
// it would read 10.0.0.1 and 127.0.0.1 as names under one domain "0.1".
bool IsAddressLiteral(const std::string& host);

// Whether the name is a public suffix (com, com.cn, github.io), under which anyone
// may register. True on a machine without any copy of the list, so that nothing is
// shared across sites there.
bool IsPublicSuffix(const std::string& domain);

}  // namespace tessaly
