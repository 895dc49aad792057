/*
 * Drops zero bytes from a page's value, then makes the address whole: "//" gets "https:", and an
 * http or https scheme in any case is rewritten in lower case; anything else yields empty.
 */
#include "collect/web_address.h"

#include <algorithm>
#include <cctype>

namespace tessaly {

Text WithoutZeroBytes(std::string_view bytes) {
  Text text(bytes);
  if (text.find('\0') != Text::npos) std::erase(text, '\0');
  return text;
}

Text WholeWebAddress(std::string_view value) {
  Text address = WithoutZeroBytes(value);
  if (address.starts_with("//")) address.insert(0, "https:");
  for (const std::string_view scheme :
       {std::string_view("http://"), std::string_view("https://")}) {
    if (address.size() <= scheme.size()) continue;
    const bool same = std::equal(scheme.begin(), scheme.end(), address.begin(), [](char a, char b) {
      return a == std::tolower(static_cast<unsigned char>(b));
    });
    if (same) {
      address.replace(0, scheme.size(), scheme);
      return address;
    }
  }
  return {};
}

}  // namespace tessaly
