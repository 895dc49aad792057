#include "base/language.h"

#include <atomic>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#endif

namespace tessaly {
namespace {

// The user's, not a run's: every window and run of the program speaks one language.
std::atomic<bool> chinese_user{false};

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

bool ChineseUser() { return chinese_user.load(std::memory_order_relaxed); }

void SetChineseUser(bool chinese) { chinese_user.store(chinese, std::memory_order_relaxed); }

bool NamesChinese(const char* forced, std::initializer_list<const char*> locales) {
  if (IsSet(forced)) return std::string_view(forced).starts_with("zh");
#ifdef _WIN32
  static_cast<void>(locales);
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE;
#else
  for (const char* value : locales) {
    if (IsSet(value)) return std::string_view(value).starts_with("zh");
  }
  return false;
#endif
}

}  // namespace tessaly
