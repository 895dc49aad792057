#pragma once

#include <initializer_list>

namespace tessaly {

// Whether the person at the machine reads Chinese, for the texts the program words
// itself (the collector's help, notes and reports, the run's log). The program's
// main tells it once at its start (SetChineseUser), before anything is worded; until
// then, English. The status texts are the system's own and are the same in every
// language.
bool ChineseUser();
void SetChineseUser(bool chinese);

// Whether the user's settings name Chinese: `forced` (the test seam TESSALY_LANGUAGE,
// "zh" or "en") when set and not empty; else the Windows UI language, or on other
// systems the first of `locales` (LC_ALL, LC_MESSAGES and LANG, in that order) that
// is set ("zh_CN.UTF-8" and the like). Null stands for a setting that is not set.
bool NamesChinese(const char* forced, std::initializer_list<const char*> locales);

// The text in the user's language: Chinese (UTF-8) for a Chinese user, else English.
inline const char* InLanguage(const char* english, const char* chinese) {
  return ChineseUser() ? chinese : english;
}

}  // namespace tessaly
