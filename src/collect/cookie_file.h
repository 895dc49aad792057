#pragma once

#include <memory>
#include <mutex>

#include "base/file_primitives.h"
#include "base/text.h"
#include "http/cookie_file_forms.h"

namespace tessaly {

struct RunContext;

// "阿里cookies.txt" in the context's run directory, unless its front end named
// another file (the headless collector's --cookies). Its whole content is the
// cookie header value.
Text CookieFilePath(const RunContext& context);

// The file's content up to its first zero byte, or, for a file in UTF-16 (with a
// byte-order mark or without), up to its first zero character; the empty text when
// it is missing, cannot be read or holds more than kTextFileLimit bytes.
Text ReadCookieFile(const RunContext& context);
// Replaces the file with exactly these bytes (no terminator, no line break added).
bool WriteCookieFile(const RunContext& context, const Text& value);

// The cookie file as it is now, for the run's requests.
struct CookieFileState {
  CookieFileContent content;  // empty (no Cookie line) when the file cannot be read
  bool tooLarge = false;      // it holds more than kTextFileLimit bytes
};
// What a context's cookie file held when it was last read, and the file's stamp then.
class CookieFileCache {
 public:
  // The file at `path` as it is now: the kept state while the file is unchanged.
  std::shared_ptr<const CookieFileState> Current(const Text& path, const FileSeams* seams);

 private:
  std::mutex mutex_;
  Text path_;
  FileStamp stamp_;
  std::shared_ptr<const CookieFileState> state_;
};

// Asked for every product, so that a cookie saved during a run counts from the next
// product on; read and parsed again only when the file has changed (its FileStamp)
// or another file is chosen, so an unchanged export of many megabytes costs once.
std::shared_ptr<const CookieFileState> CurrentCookieFile(RunContext& context);
// The app's message box for a cookie file over kTextFileLimit, naming it.
Text CookieFileTooLargeMessage(const RunContext& context);

}  // namespace tessaly
