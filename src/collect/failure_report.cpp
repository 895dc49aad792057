#include "collect/failure_report.h"

#include <ctime>

#include "base/control_characters.h"
#include "base/error_words.h"
#include "base/file_primitives.h"
#include "base/gbk.h"
#include "base/language.h"
#include "base/local_time.h"
#include "collect/failure_words.h"
#include "text/text_primitives.h"

namespace tessaly {
namespace {

// Message-box texts break lines with CR LF; a line of the report is one line, and
// it holds no control character that a terminal showing the log would act on.
std::string OneLine(const Text& gbk) {
  std::string text = GbkToUtf8(gbk);
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return PrintableUtf8(text);
}

// What to do, after the rest of a line; nothing when there is nothing to do.
std::string Advice(const FailureWords& words) {
  if (words.advice.empty()) return {};
  return InLanguage("; ", "；") + words.advice;
}

// The nearest folder on the way to `path` (not `path` itself) in whose place a file
// stands; empty when there is none. Once such a file blocks a folder, everything below
// it fails for that one reason, which the system words as a path not found.
Text FileBlockingTheWayTo(const Text& path) {
  const std::string_view separator = kPathSeparator;
  Text above = path;
  for (;;) {
    const std::size_t at = above.rfind(separator);
    if (at == Text::npos || at == 0) return {};
    above.resize(at);
    if (above.ends_with(':')) return {};  // a drive's root
    if (FileLength(above) >= 0) return above;
  }
}

}  // namespace

// What stopped the file or folder at `path`: the system's error in words, or, when a
// file stands in the place of a folder above it, that file. `blocker` gets the path
// of whatever stands in the way of a folder, for the box's count.
FailureWords FailureReport::WhyNotWritten(const Text& path, bool folder, const std::error_code& why,
                                          Text* blocker) const {
  const FileErrorCause cause = CauseOf(why);
  if (cause != FileErrorCause::kNotFound && cause != FileErrorCause::kFileInFolderPlace) {
    return WriteFailureWords(why);
  }
  const Text above = FileBlockingTheWayTo(path);
  if (above.empty()) {
    if (folder && cause == FileErrorCause::kFileInFolderPlace) *blocker = path;
    return WriteFailureWords(why);
  }
  *blocker = above;
  FailureWords words = WriteFailureWords(std::make_error_code(std::errc::not_a_directory));
  words.what += InLanguage(": ", "：") + Utf8Path(above);
  return words;
}

bool FailureReport::CountedBefore(const Text& blocker) {
  if (blocker.empty() || blocked_.insert(blocker).second) return false;
  ++repeats_;
  return true;
}

std::string FailureReport::Add(std::string line) {
  lines_.push_back(line);
  return line;
}

// Every line: what failed and where, then what went wrong, then what to do; the
// parts apart by "：" (": "), so that the address ends at the first one after the
// leading words, in either language.
std::string FailureReport::PageFailed(const PageFailure& failure) {
  if (failure.stopped) {
    return Add(InLanguage("stopped: ", "采集被中止：") + OneLine(failure.address) +
               InLanguage(": ", "：") + PageWhich(failure));
  }
  ++pages_;
  const FailureWords words = PageFailureWords(failure);
  if (ChineseUser()) {
    return Add((failure.cutOff ? "页面不完整：" : "页面未能获取：") + OneLine(failure.address) +
               "：" + PageWhich(failure) + "，" + words.what + Advice(words));
  }
  return Add("page failed: " + OneLine(failure.address) + ": " + PageWhich(failure) + ", " +
             words.what + Advice(words));
}

std::string FailureReport::PageUntitled(const Text& address, const Text& keptPage) {
  // The page did arrive: it was not recognised, as the product list says too.
  ++unrecognised_pages_;
  const std::string kept = Utf8Path(keptPage);
  if (ChineseUser()) {
    std::string line =
        "页面没有宝贝标题：" + OneLine(address) + "：未找到宝贝标题，文件放在分类文件夹里";
    if (!kept.empty()) line += "；页面已保存为 " + kept + "，请把这个文件发给开发者";
    return Add(line);
  }
  std::string line = "page without a product title: " + OneLine(address) +
                     ": no product title was found; its files are in the category folder";
  if (!kept.empty())
    line += "; the page is kept as " + kept + " (send that file to the developers)";
  return Add(line);
}

// The box names each link in the system's own words, as the rest of the box is;
// the line, as every line, is in the user's language.
std::string FailureReport::LinkWithoutId(const Text& line) {
  links_.push_back(ConcatText("链接中没有找到宝贝ID："_gbk, Utf8ToGbk(OneLine(line))));
  return Add(InLanguage("no product id found in the link: ", "链接中没有找到宝贝ID：") +
             OneLine(line));
}

std::string FailureReport::ShareLinkUnresolved(const Text& address) {
  links_.push_back(ConcatText("分享链接未能解析："_gbk, Utf8ToGbk(OneLine(address))));
  return Add(InLanguage("share link led to no product: ", "分享链接未能解析：") + OneLine(address));
}

std::string FailureReport::PagePartUnread(UnreadPart what, const Text& address,
                                          const Text& keptPage) {
  ++unrecognised_pages_;
  const std::string kept = Utf8Path(keptPage);
  const bool tooLarge = what == UnreadPart::kTooLarge;
  if (ChineseUser()) {
    std::string line = std::string(tooLarge ? "页面数据过大：" : "未找到主图：") +
                       OneLine(address) +
                       (tooLarge ? "：页面里的数据多得异常，没有读取" : "：页面里没有主图");
    if (!kept.empty()) line += "；页面已保存为 " + kept + "，请把这个文件发给开发者";
    return Add(line);
  }
  std::string line = std::string(tooLarge ? "page data too large: " : "no main picture: ") +
                     OneLine(address) +
                     (tooLarge ? ": the page holds far more data than a product page; none of "
                                 "it was read"
                               : ": the page names no main picture");
  if (!kept.empty())
    line += "; the page is kept as " + kept + " (send that file to the developers)";
  return Add(line);
}

std::string FailureReport::PictureFailed(const PictureFailure& failure) {
  using Outcome = PictureFailure::Outcome;
  ++pictures_;
  FailureWords words = PictureFailureWords(failure);
  std::string line = InLanguage("picture failed: ", "图片未能下载：") + OneLine(failure.address) +
                     InLanguage(": ", "：") + words.what;
  const std::string path = Utf8Path(failure.path);
  switch (failure.outcome) {
    case Outcome::kKeptEarlier:
      line += InLanguage("; kept the earlier file ", "；保留了原有文件 ") + path;
      break;
    case Outcome::kPlaceholder:
      line += InLanguage("; wrote an empty placeholder ", "；写了空占位文件 ") + path;
      break;
    case Outcome::kPartSaved:
      line += InLanguage("; saved the part that arrived as ", "；保存了已收到的部分 ") + path;
      break;
    case Outcome::kNotWritten: {
      line += InLanguage("; could not write ", "；无法写入 ") + path;
      // Then what stopped the file is what there is to mend first.
      Text blocker;
      if (const FailureWords refused =
              WhyNotWritten(failure.path, false, failure.writeError, &blocker);
          !refused.what.empty()) {
        line += InLanguage(": ", "：") + refused.what;
        if (!refused.advice.empty()) words.advice = refused.advice;
      }
      // One file in a folder's way is one thing to mend, however many pictures
      // it kept out.
      if (CountedBefore(blocker)) --pictures_;
      break;
    }
  }
  return Add(line + Advice(words));
}

std::string FailureReport::NotWritten(const Text& path, bool folder, const std::error_code& why) {
  if (folder && !folders_.insert(path).second) return {};
  const char* what = folder ? InLanguage("could not make the folder ", "无法创建文件夹 ")
                            : InLanguage("could not write ", "无法写入 ");
  std::string line = what + Utf8Path(path);
  Text blocker;
  const FailureWords words = WhyNotWritten(path, folder, why, &blocker);
  if (!CountedBefore(blocker)) ++writes_;
  if (!words.what.empty()) line += InLanguage(": ", "：") + words.what;
  return Add(line + Advice(words));
}

Text FailureReport::Summary(const Text& logPath) const {
  Text text = ConcatText("本次采集有 "_gbk, ToText(static_cast<int>(lines_.size()) - repeats_),
                         " 处没有完成："_gbk);
  text += ConcatText(ToText(pages_), " 个页面未能获取，"_gbk);
  // Rare (a changed page layout), so named only when it happened.
  if (unrecognised_pages_ > 0) {
    text += ConcatText(ToText(unrecognised_pages_), " 个页面未能识别，"_gbk);
  }
  text += ConcatText(ToText(pictures_), " 张图片未能下载，"_gbk, ToText(writes_),
                     " 个文件或文件夹未能写入。"_gbk);
  // The links are the seller's own: each is named, so it can be mended and pasted
  // again, up to a box's worth.
  constexpr std::size_t kLinksNamed = 10;
  for (std::size_t i = 0; i < links_.size() && i < kLinksNamed; ++i)
    text += ConcatText("\r\n", links_[i]);
  if (links_.size() > kLinksNamed) text += "\r\n……"_gbk;
  text += ConcatText("\r\n每一处都写在 "_gbk, logPath, " 里。"_gbk);
  return text;
}

Text FailureLogPath(const Text& runDirectory) {
  return ConcatText(runDirectory, kPathSeparator, "采集日志.txt"_gbk);
}

bool UpdateFailureLog(const RunContext& context, const FailureReport& report,
                      std::time_t runStarted) {
  const Text path = FailureLogPath(context.runDirectory);
  if (report.Empty()) {
    return !PathExists(path) || RemoveFile(path);
  }
  std::string log =
      "\xEF\xBB\xBF" + GbkToUtf8("采集时间："_gbk) + LocalTimeText(runStarted) + "\r\n";
  for (const std::string& line : report.Lines()) log += line + "\r\n";
  const Bytes bytes(log.begin(), log.end());
  return WriteFileBytesParts(path, {&bytes}, &context.files);
}

}  // namespace tessaly
