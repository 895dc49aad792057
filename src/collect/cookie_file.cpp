#include "collect/cookie_file.h"

#include <mutex>
#include <string_view>

#include "base/file_primitives.h"
#include "base/gbk.h"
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

// Notepad saves with a byte-order mark; sent along, it would glue itself to the
// first cookie's name. UTF-16 without one would end at the zero byte of its first
// character: it is told by its zero bytes before the zero byte rule applies.
Text CookieFileText(const Bytes& bytes) {
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  Text text;
  if (TextOfUnicodeFile(view, ZeroCharacters::kEndTheText, text)) return text;
  return ToText(bytes);
}

struct Cached {
  Text path;
  FileStamp stamp;
  std::shared_ptr<const CookieFileState> state;
};

std::mutex& CacheLock() {
  static std::mutex lock;
  return lock;
}

Cached& Cache() {
  static Cached cached;
  return cached;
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

Text ReadCookieFile() {
  Bytes bytes;
  if (ReadFileBytesUpTo(CookieFilePath(), kTextFileLimit, bytes) != FileRead::kRead) return {};
  return CookieFileText(bytes);
}

bool WriteCookieFile(const Text& value) { return WriteFileBytes(CookieFilePath(), ToBytes(value)); }

std::shared_ptr<const CookieFileState> CurrentCookieFile() {
  const Text path = CookieFilePath();
  std::lock_guard guard(CacheLock());
  Cached& cached = Cache();
  // Taken before the read: a change while it reads shows as a new stamp next time.
  const FileStamp stamp = StampOfFile(path);
  if (cached.state && cached.path == path && cached.stamp == stamp) return cached.state;

  auto state = std::make_shared<CookieFileState>();
  Bytes bytes;
  const FileRead read =
      stamp.length < 0 ? FileRead::kUnreadable : ReadFileBytesUpTo(path, kTextFileLimit, bytes);
  state->tooLarge = read == FileRead::kTooLarge;
  if (read == FileRead::kRead) {
    const Text text = CookieFileText(bytes);
    Bytes().swap(bytes);  // a large export need not be held three times while it is parsed
    state->content = CookieFileContent(text);
  }
  cached = {path, stamp, std::move(state)};
  return cached.state;
}

Text CookieFileTooLargeMessage() {
  return ConcatText("Cookie 文件 "_gbk, CookieFilePath(), " 超过 "_gbk, kTextFileLimitShown,
                    "，无法读取，商品页面的请求将不带 Cookie。"_gbk);
}

}  // namespace tessaly
