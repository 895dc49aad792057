/*
 * Formats a time as local text through localtime_s into a caller-owned struct; a failed conversion
 * returns empty text.
 */
#include "base/local_time.h"

namespace tessaly {

std::string LocalTimeText(std::time_t when) {
  std::tm local{};
  if (::localtime_s(&local, &when) != 0) return {};
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace tessaly
