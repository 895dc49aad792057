#pragma once

#include "base/language.h"

namespace tessaly::testing {

// The language the program words its texts in, Chinese or English, for the value's
// lifetime, as a program's main would set it; the earlier one comes back afterwards.
class ScopedLanguage {
 public:
  explicit ScopedLanguage(bool chinese) : saved_(ChineseUser()) { SetChineseUser(chinese); }
  ~ScopedLanguage() { SetChineseUser(saved_); }
  ScopedLanguage(const ScopedLanguage&) = delete;
  ScopedLanguage& operator=(const ScopedLanguage&) = delete;

 private:
  bool saved_;
};

}  // namespace tessaly::testing
