#include "collect/file_name.h"

#include "collect/safe_name.h"
#include "collect/sanitize_name.h"

namespace tessaly {

Text FileName(const Text& name, const Text& suffix) { return SafeName(SanitizeName(name), suffix); }

}  // namespace tessaly
