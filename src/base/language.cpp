#include "base/language.h"

#include <cstdlib>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#endif

namespace tessaly {

bool ChineseUser() {
  if (const char* forced = std::getenv("TESSALY_LANGUAGE"); forced != nullptr && *forced != '\0') {
    return std::string_view(forced).starts_with("zh");
  }
#ifdef _WIN32
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE;
#else
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return std::string_view(value).starts_with("zh");
  }
  return false;
#endif
}

}  // namespace tessaly
