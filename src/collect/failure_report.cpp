#include "collect/failure_report.h"

#include <ctime>

#include "text/file_primitives.h"
#include "text/gbk.h"
#include "text/language.h"
#include "text/local_time.h"
#include "text/text_primitives.h"

namespace tessaly {
namespace {

// Message-box texts break lines with CR LF; a line of the report is one line.
std::string OneLine(const Text& gbk) {
  std::string text = GbkToUtf8(gbk);
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

}  // namespace

std::string FailureReport::Add(std::string line) {
  lines_.push_back(line);
  return line;
}

std::string FailureReport::PageFailed(const Text& address, const Text& statusText, bool cutOff) {
  ++pages_;
  const std::string status = OneLine(statusText);
  if (ChineseUser()) {
    return Add((cutOff ? "页面不完整：" : "页面未能获取：") + OneLine(address) + "：" + status);
  }
  return Add("page failed: " + OneLine(address) + ": " +
             (cutOff ? "cut off (" + status + ")" : status));
}

std::string FailureReport::PageUntitled(const Text& address, const Text& keptPage) {
  ++pages_;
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

std::string FailureReport::PictureFailed(const PictureFailure& failure) {
  using What = PictureFailure::What;
  using Outcome = PictureFailure::Outcome;
  ++pictures_;
  std::string line = InLanguage("picture failed: ", "图片未能下载：") + OneLine(failure.address) +
                     InLanguage(": ", "：");
  switch (failure.what) {
    case What::kNoAnswer:
      line += InLanguage("no answer", "无响应");
      break;
    case What::kHttpError:
      line += "HTTP " + std::to_string(failure.httpStatus);
      break;
    case What::kCutOff:
      line += InLanguage("cut off", "不完整");
      break;
    case What::kTooManyRedirects:
      line += InLanguage("too many redirects", "过多重定向");
      break;
  }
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
    case Outcome::kNotWritten:
      line += InLanguage("; could not write ", "；无法写入 ") + path;
      break;
  }
  return Add(line);
}

std::string FailureReport::NotWritten(const Text& path, bool folder) {
  if (folder && !folders_.insert(path).second) return {};
  ++writes_;
  const char* what = folder ? InLanguage("could not make the folder ", "无法创建文件夹 ")
                            : InLanguage("could not write ", "无法写入 ");
  return Add(what + Utf8Path(path));
}

Text FailureReport::Summary(const Text& logPath) const {
  Text text =
      ConcatText("本次采集有 "_gbk, ToText(static_cast<int>(lines_.size())), " 处没有完成："_gbk);
  text += ConcatText(ToText(pages_), " 个页面未能获取，"_gbk, ToText(pictures_),
                     " 张图片未能下载，"_gbk, ToText(writes_), " 个文件或文件夹未能写入。"_gbk);
  text += ConcatText("\r\n每一处都写在 "_gbk, logPath, " 里。"_gbk);
  return text;
}

Text FailureLogPath() { return ConcatText(GetRunDirectory(), kPathSeparator, "采集日志.txt"_gbk); }

bool UpdateFailureLog(const FailureReport& report, std::time_t runStarted) {
  const Text path = FailureLogPath();
  if (report.Empty()) {
    return !PathExists(path) || RemoveFile(path);
  }
  std::string log =
      "\xEF\xBB\xBF" + GbkToUtf8("采集时间："_gbk) + LocalTimeText(runStarted) + "\r\n";
  for (const std::string& line : report.Lines()) log += line + "\r\n";
  return WriteFileBytes(path, Bytes(log.begin(), log.end()));
}

}  // namespace tessaly
