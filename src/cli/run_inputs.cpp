#include "cli/run_inputs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "base/error_words.h"
#include "base/file_primitives.h"
#include "base/gbk.h"
#include "base/language.h"
#include "cli/console.h"
#include "collect/cookie_file.h"
#include "collect/cookie_file_check.h"
#include "text/text_file.h"

namespace tessaly::cli {
namespace {

namespace fs = std::filesystem;

// Why an input was not read when it is larger than any real links, cookie or
// settings file, as an endless stream (/dev/zero, a pipe that never ends) is.
std::string TooLarge() {
  return InLanguage("larger than ", "超过 ") + std::string(kTextFileLimitShown);
}

// Reads in chunks up to one byte past kTextFileLimit, so an endless stream is given
// up on after that much rather than read until memory runs out. A short chunk is
// the end: asked again, a console would wait for a second end-of-input key.
template <typename ReadChunk>
bool ReadBounded(ReadChunk readChunk, std::string& content, std::string& error) {
  char buffer[64 * 1024];
  for (;;) {
    const std::size_t got = readChunk(buffer, sizeof buffer);
    content.append(buffer, got);
    if (content.size() > kTextFileLimit) {
      content.clear();
      content.shrink_to_fit();
      error = TooLarge();
      return false;
    }
    if (got < sizeof buffer) return true;
  }
}

// The words for an errno value.
std::string Reason(int code) { return ErrorWords(std::error_code(code, std::generic_category())); }

// Reads to the end of standard input; false with the system's reason.
bool ReadInput(std::string& content, std::string& error) {
  const bool read =
      ReadBounded([](char* buffer, std::size_t size) { return std::fread(buffer, 1, size, stdin); },
                  content, error);
  if (read && std::ferror(stdin)) {
    error = Reason(errno);
    return false;
  }
  return read;
}

// Reads a whole file given by its UTF-8 path. A folder is refused before reading,
// since some systems let a read of it return nothing instead of an error.
bool ReadFile(const std::string& path, std::string& content, std::string& error) {
  const fs::path native = PathFromUtf8(path);
  std::error_code failure;
  if (fs::is_directory(native, failure)) {
    error = Reason(EISDIR);
    return false;
  }
  errno = 0;
  std::ifstream in(native, std::ios::binary);
  if (!in) {
    error = Reason(errno != 0 ? errno : ENOENT);
    return false;
  }
  const bool read = ReadBounded(
      [&in](char* buffer, std::size_t size) {
        in.read(buffer, static_cast<std::streamsize>(size));
        return static_cast<std::size_t>(in.gcount());
      },
      content, error);
  if (read && in.bad()) {
    error = Reason(EIO);
    return false;
  }
  return read;
}

// The run names its files in GBK; a path with characters GBK lacks would silently
// turn into another path, so it is refused instead.
bool GbkPath(const std::string& native, Text& gbk, std::string& error) {
  gbk = Utf8ToGbk(native);
  if (!FitsGbk(native)) {
    error =
        InLanguage("the path has characters that the run cannot use in file names (outside GBK)",
                   "路径里有不能用于文件名的字符（GBK 以外的字符）");
    return false;
  }
  return true;
}

}  // namespace

bool FitsGbk(const std::string& utf8) { return GbkToUtf8(Utf8ToGbk(utf8)) == utf8; }

bool ReadLinks(const std::string& file, Text& links, std::string& error) {
  std::string content;
  std::string reason;
  const bool fromInput = file.empty() || file == "-";
  if (fromInput ? !ReadInput(content, reason) : !ReadFile(file, content, reason)) {
    error = fromInput ? InLanguage("cannot read links from standard input: ",
                                   "无法从标准输入读取链接：") +
                            reason
                      : InLanguage("cannot read links file ", "无法读取链接文件 ") + file +
                            InLanguage(": ", "：") + reason;
    return false;
  }
  // Links files come from editors: UTF-8, with or without a byte-order mark, UTF-16
  // ("Unicode" in Notepad), or, from Notepad on a Chinese Windows, GBK, which is what
  // the run works in anyway.
  links = TextOfEditedFile(content);
  return true;
}

bool UseRunDirectory(RunContext& context, const std::string& requested, std::string& absolute,
                     bool& created, std::string& error) {
  const std::string shown = requested.empty() ? std::string(".") : requested;
  auto refuse = [&](const std::string& reason) {
    error = ChineseUser() ? "无法把 " + shown + " 用作运行文件夹：" + reason
                          : "cannot use " + shown + " as the run directory: " + reason;
    return false;
  };
  Text gbk;
  std::string reason;
  // Checked before anything is created, so a refused name leaves no folder behind.
  if (!GbkPath(requested, gbk, reason)) return refuse(reason);

  std::error_code failure;
  const fs::path path = requested.empty() ? fs::current_path(failure) : PathFromUtf8(requested);
  created = false;
  if (!failure && !fs::exists(path, failure) && !failure) {
    created = fs::create_directories(path, failure);
  }
  if (!failure && !fs::is_directory(path, failure) && !failure) {
    failure = std::make_error_code(std::errc::not_a_directory);
  }
  fs::path canonical;
  if (!failure) canonical = fs::canonical(path, failure);
  if (failure) return refuse(ErrorWords(failure));
  absolute = Utf8FromPath(canonical.make_preferred());
  if (!GbkPath(absolute, gbk, reason)) return refuse(reason);
  context.runDirectory = WithoutTrailingSeparator(gbk);
  return true;
}

bool UseRunSettings(const RunContext& context, const Options& options, RunSettings& settings,
                    std::vector<std::string>& notes, std::string& error) {
  const SettingsReading reading = ReadRunSettings(context);
  const Text path = RunSettingsFilePath(context.runDirectory);
  // No option can stand in for a file the run could not read.
  if (reading.tooLarge) {
    error = GbkToUtf8(DescribeSettingsTooLarge(path));
    return false;
  }
  for (const UnknownSetting& entry : reading.unknown) {
    notes.push_back(GbkToUtf8(DescribeUnknownSetting(entry, path)));
  }
  auto replaced = [&options](SettingKey key) {
    return std::any_of(options.settings.begin(), options.settings.end(),
                       [key](const SettingValue& option) { return option.key == key; });
  };
  // A value the options replace is never used, so it stops nothing: a script can
  // run with its own values whatever the file says.
  for (const SettingsProblem& problem : reading.problems) {
    if (!replaced(problem.key)) {
      error = GbkToUtf8(DescribeSettingsProblem(problem));
      return false;
    }
  }
  settings = reading.settings;
  // Each was checked while the options were parsed.
  for (const SettingValue& option : options.settings)
    ApplySetting(option.key, option.value, settings);
  return true;
}

bool UseCookieFile(RunContext& context, const std::string& file, std::string& error) {
  std::string content;
  std::string reason;
  Text gbk;
  std::error_code failure;
  const std::string absolute =
      Utf8FromPath(fs::absolute(PathFromUtf8(file), failure).make_preferred());
  if (failure) {
    reason = ErrorWords(failure);
  } else if (ReadFile(absolute, content, reason) && GbkPath(absolute, gbk, reason)) {
    context.cookieFile = gbk;
    return true;
  }
  error = InLanguage("cannot read cookie file ", "无法读取 Cookie 文件 ") + file +
          InLanguage(": ", "：") + reason;
  return false;
}

namespace {

// What the run's requests will lack, said before the run so that the seller does not
// learn it from the marketplace's wall; empty when nothing is amiss.
std::string CookieFaultNote(CookieFileFault fault, const std::string& path) {
  switch (fault) {
    case CookieFileFault::kMissingOrEmpty:
      return ChineseUser()
                 ? "没有 Cookie：" + path +
                       " 不存在或是空的，商品页将不带 Cookie 请求，可能遇到防采集。"
                       "请在 tessaly 的 设置 → 配置Cookies 里粘贴 Cookie 并保存，或用 --cookies "
                       "指定 Cookie 文件。"
                 : "no cookie: " + path +
                       " is missing or empty, so product pages are asked for without cookies and "
                       "may meet the anti-scraping wall; save your cookies in the app's "
                       "设置 → 配置Cookies, or name a cookie file with --cookies";
    case CookieFileFault::kUnreadable:
      return ChineseUser()
                 ? path +
                       " 里的 Cookie 导出读不出来（可能没有复制完整），商品页将不带 Cookie "
                       "请求。请在浏览器里重新完整导出 Cookie，或改用商品页请求的 Cookie 值。"
                 : "the cookie export in " + path +
                       " cannot be read (it may be cut short), so product pages are asked for "
                       "without cookies; export the cookies again in full, or use the Cookie "
                       "header value of a product page request";
    case CookieFileFault::kNoMarketplaceCookie:
      return ChineseUser()
                 ? path +
                       " 里没有 1688 的 Cookie（或都已过期），商品页将不带 Cookie 请求。"
                       "请在浏览器里登录 1688 后重新导出 Cookie。"
                 : "the cookie export in " + path +
                       " holds no cookie for 1688 (or they have all expired), so product pages "
                       "are asked for without cookies; log in to 1688 in your browser and export "
                       "the cookies again";
    case CookieFileFault::kNone:
      break;
  }
  return {};
}

}  // namespace

bool CheckCookieFile(RunContext& context, std::vector<std::string>& notes, std::string& error) {
  const std::shared_ptr<const CookieFileState> cookies = CurrentCookieFile(context);
  const std::string path = Utf8Path(CookieFilePath(context));
  if (cookies->tooLarge) {
    error =
        InLanguage("cannot read cookie file ", "无法读取 Cookie 文件 ") + path + ": " + TooLarge();
    return false;
  }
  notes.clear();
  const CookieFileFault fault = CurrentCookieFileFault(context);
  // An unreadable export's own problem says the same in other words.
  if (!cookies->content.Problem().empty() && fault != CookieFileFault::kUnreadable) {
    notes.push_back(cookies->content.Problem() + " (" + path + ")");
  }
  if (const std::string note = CookieFaultNote(fault, path); !note.empty()) notes.push_back(note);
  return true;
}

}  // namespace tessaly::cli
