#pragma once

#include <string_view>

namespace tessaly {

// Whether a connection's address (as libcurl gives it: "127.0.0.1", "::1",
// "::ffff:10.0.0.1") lies on this machine or in a private network: 0.0.0.0/8,
// 127.0.0.0/8, 10.0.0.0/8, 172.16.0.0/12, 192.168.0.0/16, 169.254.0.0/16, ::, ::1,
// fc00::/7, fe80::/10, and IPv4 addresses mapped into IPv6. A page may name any
// address (a decimal 2130706433, a name that resolves to 127.0.0.1): only the
// address the connection went to tells. Text that is no address counts as private.
bool IsPrivateAddress(std::string_view address);

}  // namespace tessaly
