#pragma once

#include <string>

namespace tessaly::testing {

// A cookie value as Notepad saves it as "UTF-8" (with a byte-order mark) and as
// "Unicode" (UTF-16 little-endian after its mark); both stand for kNotepadCookieText.
inline const std::string kNotepadCookieFiles[] = {
    "\xEF\xBB\xBF"
    "cna=abc; 城市=杭州",
    std::string("\xFF\xFE"
                "c\0n\0a\0=\0"
                "a\0b\0c\0;\0 \0\xCE\x57\x02\x5E=\0\x6D\x67\xDE\x5D",
                30),
};
inline constexpr char kNotepadCookieText[] = "cna=abc; 城市=杭州";

}  // namespace tessaly::testing
