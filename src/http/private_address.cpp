/*
 * Decides whether the address a connection went to is private. It first tries to read the text as
 * dotted IPv4, then as textual IPv6, and tests the result against the private ranges. An IPv6
 * address whose first five groups are zero and whose sixth is 0 or 0xFFFF is turned back into IPv4
 * and tested against the IPv4 ranges.
 */
#include "http/private_address.h"

#include <array>
#include <cstdint>
#include <optional>

namespace tessaly {
namespace {

std::optional<std::array<std::uint8_t, 4>> ParseIpv4(std::string_view text) {
  std::array<std::uint8_t, 4> octets{};
  std::size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      if (at >= text.size() || text[at] != '.') return std::nullopt;
      ++at;
    }
    unsigned value = 0;
    const std::size_t first = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - first < 3) {
      value = value * 10 + static_cast<unsigned>(text[at] - '0');
      ++at;
    }
    if (at == first || value > 255) return std::nullopt;
    octets[i] = static_cast<std::uint8_t>(value);
  }
  if (at != text.size()) return std::nullopt;
  return octets;
}

bool IsPrivateIpv4(const std::array<std::uint8_t, 4>& a) {
  // 172 with a second octet whose high four bits are 0001 covers 172.16 through 172.31.
  return a[0] == 0 || a[0] == 127 || a[0] == 10 || (a[0] == 172 && (a[1] & 0xF0) == 16) ||
         (a[0] == 192 && a[1] == 168) || (a[0] == 169 && a[1] == 254);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The eight groups of an IPv6 address; an IPv4 tail fills the last two.
std::optional<std::array<std::uint16_t, 8>> ParseIpv6(std::string_view text) {
  // A zone suffix such as the one in "fe80::1%eth0" is dropped before parsing.
  if (const std::size_t zone = text.find('%'); zone != std::string_view::npos) {
    text = text.substr(0, zone);
  }
  std::array<std::uint16_t, 8> groups{};
  // Groups before "::" go to head and those after it go to tail. Tail is later right-aligned, so
  // "fe80::1" gives fe80 in group 0, 1 in group 7, and zeros between.
  std::array<std::uint16_t, 8> head{}, tail{};
  int heads = 0, tails = 0;
  bool compressed = false;
  std::size_t at = 0;
  if (text.starts_with("::")) {
    compressed = true;
    at = 2;
  }
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(':', at), text.size());
    const std::string_view part = text.substr(at, end - at);
    std::array<std::uint16_t, 8>& into = compressed ? tail : head;
    int& count = compressed ? tails : heads;
    if (part.find('.') != std::string_view::npos) {
      const auto v4 = ParseIpv4(part);
      // A dotted tail takes two groups, so it needs at least two free slots and must end the text.
      if (!v4 || end != text.size() || count > 6) return std::nullopt;
      into[count++] = static_cast<std::uint16_t>((*v4)[0] << 8 | (*v4)[1]);
      into[count++] = static_cast<std::uint16_t>((*v4)[2] << 8 | (*v4)[3]);
      break;
    }
    if (part.empty() || part.size() > 4 || count >= 8) return std::nullopt;
    unsigned value = 0;
    for (const char c : part) {
      const int digit = HexDigit(c);
      if (digit < 0) return std::nullopt;
      value = value * 16 + static_cast<unsigned>(digit);
    }
    into[count++] = static_cast<std::uint16_t>(value);
    if (end == text.size()) break;
    // A second "::" fails, and so does a single colon at the very end.
    if (end + 1 < text.size() && text[end + 1] == ':') {
      if (compressed) return std::nullopt;
      compressed = true;
      at = end + 2;
    } else {
      at = end + 1;
      if (at == text.size()) return std::nullopt;
    }
  }
  // Without "::", exactly eight groups are required.
  if (heads + tails > 8 || (!compressed && heads != 8)) return std::nullopt;
  for (int i = 0; i < heads; ++i) groups[i] = head[i];
  for (int i = 0; i < tails; ++i) groups[8 - tails + i] = tail[i];
  return groups;
}

}  // namespace

bool IsPrivateAddress(std::string_view address) {
  if (const auto v4 = ParseIpv4(address)) return IsPrivateIpv4(*v4);
  const auto v6 = ParseIpv6(address);
  if (!v6) return true;
  const std::array<std::uint16_t, 8>& g = *v6;
  bool zeroHead = true;
  for (int i = 0; i < 5; ++i) zeroHead = zeroHead && g[i] == 0;
  // ::ffff:a.b.c.d, and the old ::a.b.c.d, reach the IPv4 address.
  if (zeroHead && (g[5] == 0xFFFF || g[5] == 0)) {
    if (g[5] == 0 && g[6] == 0) return true;  // :: and ::1
    return IsPrivateIpv4({static_cast<std::uint8_t>(g[6] >> 8), static_cast<std::uint8_t>(g[6]),
                          static_cast<std::uint8_t>(g[7] >> 8), static_cast<std::uint8_t>(g[7])});
  }
  // This covers fc00::/7 and fe80::/10; any other IPv6 address is not private.
  return (g[0] & 0xFE00) == 0xFC00 || (g[0] & 0xFFC0) == 0xFE80;
}

}  // namespace tessaly
