#pragma once

namespace tessaly {

// Whether the person at the machine reads Chinese, for the texts the program words
// itself (the collector's help, notes and reports, the run's log): the test seam
// TESSALY_LANGUAGE ("zh" or "en") when set, else the Windows UI language, or on other
// systems LC_ALL, LC_MESSAGES and LANG, the first that is set ("zh_CN.UTF-8" and the
// like). The status texts are the system's own and are the same in every language.
bool ChineseUser();

// The text in the user's language: Chinese (UTF-8) for a Chinese user, else English.
inline const char* InLanguage(const char* english, const char* chinese) {
  return ChineseUser() ? chinese : english;
}

}  // namespace tessaly
