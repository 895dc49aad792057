#include "cli/terminal_window.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "base/file_primitives.h"
#include "base/gbk.h"
#include "base/language.h"
#include "cli/console.h"
#include "collect/category_folder.h"
#include "collect/cookie_file.h"

namespace tessaly::cli {
namespace {

constexpr int kMessageBoxOk = 1;

// Message boxes break lines with "\r\n"; a terminal wants "\n" alone.
std::string TerminalText(const Text& gbk) {
  std::string text = GbkToUtf8(gbk);
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    result.push_back(text[i]);
  }
  return result;
}

// The app's completion status asks for a click on it; here the line says instead
// where the files are, where there are any.
std::string FinishedLine(const RunContext& context, const Options& options) {
  const std::string folder = OutputFolder(context, options);
  std::error_code ignored;
  if (!std::filesystem::is_directory(PathFromUtf8(folder), ignored)) return "下载完毕";
  return InLanguage("下载完毕 (finished): the files are in ", "下载完毕，文件在 ") + folder;
}

}  // namespace

std::string OutputFolder(const RunContext& context, const Options& options) {
  Text category = CategoryFolderOf(Utf8ToGbk(options.category));
  category.pop_back();  // its trailing separator
  return Utf8Path(context.runDirectory + kPathSeparator + category);
}

TerminalWindow::TerminalWindow(const RunContext& context, const Options& options, Text links,
                               bool resuming, ProgressDisplay& display)
    : context_(context),
      options_(options),
      links_(std::move(links)),
      resuming_(resuming),
      display_(display) {}

Text TerminalWindow::LinkText() { return links_; }

Text TerminalWindow::CategoryText() { return Utf8ToGbk(options_.category); }

bool TerminalWindow::IsTicked(CheckBox box) {
  switch (box) {
    case CheckBox::kMainImages:
      return options_.mainImages;
    case CheckBox::kSkuImages:
      return options_.skuImages;
    case CheckBox::kDescriptionImages:
      return options_.descriptionImages;
    case CheckBox::kProductInfo:
      return options_.productInfo;
  }
  return false;
}

void TerminalWindow::SetStatus(const Text& caption) {
  static const Text kFinished = "下载完毕,点击查看！"_gbk;
  if (caption == kFinished) {
    display_.Status(FinishedLine(context_, options_), false);
    return;
  }
  // The app's label shows the start text again when the network is found down; on
  // a console, where every line stays, it would come after the run's own lines and
  // read as a second start.
  static const Text kStarted = "程序启动......"_gbk;
  if (caption == kStarted) {
    if (started_) return;
    started_ = true;
  }
  // The run's per-product texts all start so; every other status is a milestone.
  static const Text kProgressStart = "共检测到 "_gbk;
  display_.Status(TerminalText(caption), caption.rfind(kProgressStart, 0) == 0);
}

// There is no button to guard: the run is the whole process.
void TerminalWindow::SetStartEnabled(bool) {}

void TerminalWindow::OpenSettingsWindow() {
  const Text page = context_.cookiePage.Get();
  std::string note;
  if (ChineseUser()) {
    note = "1688 需要已登录浏览器的 Cookie。";
    if (!page.empty()) note += "\n请登录并在浏览器中打开：" + TerminalText(page);
    note +=
        "\n然后把 Cookie 请求标头的值保存到 " + Utf8Path(CookieFilePath(context_)) +
        "\n再运行一次" +
        (resuming_ ? "：已完整采集的宝贝会被跳过。" : "，加上 --resume 可以跳过已完整采集的宝贝。");
  } else {
    note = "The marketplace wants the cookies of a logged-in browser.";
    if (!page.empty()) note += "\nlog in and open in a browser: " + TerminalText(page);
    note += "\nthen save the Cookie header value into " + Utf8Path(CookieFilePath(context_)) +
            "\nand run again" +
            (resuming_ ? std::string(": the products collected completely are skipped.")
                       : std::string(", with --resume to skip the products collected completely."));
  }
  display_.Note(note);
}

void TerminalWindow::ImageSaved(const Text&) {
  ++tally_.saved;
  display_.ImageSaved();
}

void TerminalWindow::PictureFailed(const PictureFailure& failure) {
  ++tally_.failures;
  switch (failure.outcome) {
    case PictureFailure::Outcome::kKeptEarlier:
      ++tally_.kept;
      break;
    case PictureFailure::Outcome::kPlaceholder:
      ++tally_.placeholders;
      break;
    case PictureFailure::Outcome::kPartSaved:
      ++tally_.saved;
      ++tally_.cutOff;
      display_.ImageSaved();
      break;
    case PictureFailure::Outcome::kNotWritten:
      break;
  }
  display_.Note(report_.PictureFailed(failure));
}

void TerminalWindow::PageFailed(const PageFailure& failure) {
  ++tally_.failures;
  display_.Note(report_.PageFailed(failure));
}

// The app files such a product into the category folder without a word; a
// collector's caller must learn that this product is not what it seems.
void TerminalWindow::PageUntitled(const Text& address, const Text& keptPage) {
  ++tally_.failures;
  display_.Note(report_.PageUntitled(address, keptPage));
}

void TerminalWindow::LinkWithoutId(const Text& line) {
  ++tally_.failures;
  display_.Note(report_.LinkWithoutId(line));
}

void TerminalWindow::ShareLinkUnresolved(const Text& address) {
  ++tally_.failures;
  display_.Note(report_.ShareLinkUnresolved(address));
}

void TerminalWindow::PagePartUnread(UnreadPart what, const Text& address, const Text& keptPage) {
  ++tally_.failures;
  display_.Note(report_.PagePartUnread(what, address, keptPage));
}

void TerminalWindow::NotWritten(const Text& path, bool folder, const std::error_code& why) {
  ++tally_.failures;
  // A write that fails (a full disk) leaves the earlier file whole: the seller still
  // has it, as after a picture that failed.
  if (folder) {
    ++tally_.foldersNotMade;
  } else if (FileLength(path) > 0) {
    ++tally_.kept;
  }
  const std::string line = report_.NotWritten(path, folder, why);
  if (!line.empty()) display_.Note(line);
}

void TerminalWindow::RequestRetried(const Text& address, const std::string& what, int nextTry,
                                    int tries) {
  if (ChineseUser()) {
    display_.Note("重试：" + TerminalText(address) + "：" + what + "；接下来第 " +
                  std::to_string(nextTry) + " 次（共 " + std::to_string(tries) + " 次）");
    return;
  }
  display_.Note("retry: " + TerminalText(address) + ": " + what + "; try " +
                std::to_string(nextTry) + " of " + std::to_string(tries) + " next");
}

void TerminalWindow::RequestRecovered(const Text&) { ++tally_.recovered; }

int TerminalWindow::ShowMessage(const Text& message, int, const Text& caption) {
  display_.Note(TerminalText(caption.empty() ? "信息："_gbk : caption) + TerminalText(message));
  return kMessageBoxOk;
}

// The status already said what to do; only the way back in is left to tell.
void TerminalWindow::NetworkRefused(const Text&) {
  if (resuming_) {
    display_.Note(InLanguage("run again later: the products collected completely are skipped.",
                             "稍后再运行一次：已完整采集的宝贝会被跳过。"));
  } else {
    display_.Note(
        InLanguage("run again later, with --resume to skip the products collected completely.",
                   "稍后再运行一次，加上 --resume 可以跳过已完整采集的宝贝。"));
  }
}

void TerminalWindow::ProcessEvents() {}

void TerminalWindow::OpenUrl(const Text& address) {
  display_.Note(InLanguage("open in a browser: ", "请在浏览器中打开：") + TerminalText(address));
}

void TerminalWindow::ShellOpen(const Text& path) {
  display_.Note(InLanguage("open in a file manager: ", "请在文件管理器中打开：") + Utf8Path(path));
}

}  // namespace tessaly::cli
