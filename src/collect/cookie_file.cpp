#include "collect/cookie_file.h"

#include <mutex>

#include "text/file_primitives.h"
#include "text/gbk.h"
#include "text/text_file.h"
#include "text/text_primitives.h"

namespace tessaly {
namespace {

std::mutex& PathLock() {
  static std::mutex lock;
  return lock;
}

Text& ChosenPath() {
  static Text path;
  return path;
}

}  // namespace

Text CookieFilePath() {
  {
    std::lock_guard guard(PathLock());
    if (!ChosenPath().empty()) return ChosenPath();
  }
  return ConcatText(GetRunDirectory(), kPathSeparator, "阿里cookies.txt"_gbk);
}

void SetCookieFilePath(const Text& path) {
  std::lock_guard guard(PathLock());
  ChosenPath() = path;
}

// Notepad saves with a byte-order mark; sent along, it would glue itself to the
// first cookie's name.
Text ReadCookieFile() {
  const Bytes bytes = ReadFileBytes(CookieFilePath());
  Text text;
  if (TextOfMarkedFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                       text)) {
    return text;
  }
  return ToText(bytes);
}

bool WriteCookieFile(const Text& value) { return WriteFileBytes(CookieFilePath(), ToBytes(value)); }

}  // namespace tessaly
