#include "collect/cookie_file.h"

#include <string_view>

#include "base/gbk.h"
#include "collect/run_context.h"
#include "text/text_file.h"
#include "text/text_primitives.h"

namespace tessaly {
namespace {

// Notepad saves with a byte-order mark; sent along, it would glue itself to the
// first cookie's name. UTF-16 without one would end at the zero byte of its first
// character: it is told by its zero bytes before the zero byte rule applies.
Text CookieFileText(const Bytes& bytes) {
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  Text text;
  if (TextOfUnicodeFile(view, ZeroCharacters::kEndTheText, text)) return text;
  return ToText(bytes);
}

}  // namespace

Text CookieFilePath(const RunContext& context) {
  if (!context.cookieFile.empty()) return context.cookieFile;
  return ConcatText(context.runDirectory, kPathSeparator, "阿里cookies.txt"_gbk);
}

Text ReadCookieFile(const RunContext& context) {
  Bytes bytes;
  if (ReadFileBytesUpTo(CookieFilePath(context), kTextFileLimit, bytes, &context.files) !=
      FileRead::kRead) {
    return {};
  }
  return CookieFileText(bytes);
}

bool WriteCookieFile(const RunContext& context, const Text& value) {
  const Bytes bytes = ToBytes(value);
  return WriteFileBytesParts(CookieFilePath(context), {&bytes}, &context.files);
}

std::shared_ptr<const CookieFileState> CurrentCookieFile(RunContext& context) {
  return context.cookieCache.Current(CookieFilePath(context), &context.files);
}

std::shared_ptr<const CookieFileState> CookieFileCache::Current(const Text& path,
                                                                const FileSeams* seams) {
  std::lock_guard guard(mutex_);
  // Taken before the read: a change while it reads shows as a new stamp next time.
  const FileStamp stamp = StampOfFile(path);
  if (state_ && path_ == path && stamp_ == stamp) return state_;

  auto state = std::make_shared<CookieFileState>();
  Bytes bytes;
  const FileRead read = stamp.length < 0 ? FileRead::kUnreadable
                                         : ReadFileBytesUpTo(path, kTextFileLimit, bytes, seams);
  state->tooLarge = read == FileRead::kTooLarge;
  if (read == FileRead::kRead) {
    const Text text = CookieFileText(bytes);
    Bytes().swap(bytes);  // a large export need not be held three times while it is parsed
    state->content = CookieFileContent(text);
  }
  path_ = path;
  stamp_ = stamp;
  state_ = std::move(state);
  return state_;
}

Text CookieFileTooLargeMessage(const RunContext& context) {
  return ConcatText("Cookie 文件 "_gbk, CookieFilePath(context), " 超过 "_gbk, kTextFileLimitShown,
                    "，无法读取，商品页面的请求将不带 Cookie。"_gbk);
}

}  // namespace tessaly
