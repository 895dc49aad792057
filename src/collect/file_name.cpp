/*
 * Control characters are dropped first, so SanitizeName and SafeName only ever see the text that
 * remains.
 */
#include "collect/file_name.h"

#include "base/control_characters.h"
#include "collect/safe_name.h"
#include "collect/sanitize_name.h"

namespace tessaly {

Text FileName(const Text& name, const Text& suffix) {
  return SafeName(SanitizeName(WithoutControlCharacters(name)), suffix);
}

}  // namespace tessaly
