#include "cli/console_observer.h"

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
#include "collect/status_texts.h"

namespace tessaly::cli {
namespace {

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

ConsoleObserver::ConsoleObserver(const RunContext& context, const Options& options, bool resuming,
                                 ProgressDisplay& display)
    : context_(context), options_(options), resuming_(resuming), display_(display) {}

void ConsoleObserver::RunStarted() {
  display_.Status(TerminalText(status_texts::Started()), false);
}

void ConsoleObserver::Box(const Text& words, const Text& caption) {
  display_.Note(TerminalText(caption.empty() ? "信息："_gbk : caption) + TerminalText(words));
}

void ConsoleObserver::Notice(const Text& words) { Box(words, "提示"_gbk); }

void ConsoleObserver::GateStopped(GateStop why, const Text& release) {
  if (why == GateStop::kNoAnswer) {
    Box(status_texts::NoNetwork(), {});
    return;
  }
  Box(status_texts::NewVersion(release), {});
  display_.Note(InLanguage("open in a browser: ", "请在浏览器中打开：") + TerminalText(release));
}

void ConsoleObserver::ProductStarted(int index, int count) {
  display_.Status(TerminalText(status_texts::Progress(count, index)), true);
}

void ConsoleObserver::WallMet(Wall form, const Text&) {
  if (form == Wall::kRefusedNetwork) {
    display_.Status(TerminalText(status_texts::RefusedNetwork()), false);
    // The status already said what to do; only the way back in is left to tell.
    if (resuming_) {
      display_.Note(InLanguage("run again later: the products collected completely are skipped.",
                               "稍后再运行一次：已完整采集的宝贝会被跳过。"));
    } else {
      display_.Note(
          InLanguage("run again later, with --resume to skip the products collected completely.",
                     "稍后再运行一次，加上 --resume 可以跳过已完整采集的宝贝。"));
    }
    return;
  }
  display_.Status(TerminalText(status_texts::Wall()), false);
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

// On a console, where every line stays, the start text again would come after the
// run's own lines and read as a second start: only the box is told.
void ConsoleObserver::NoNetwork() { Box(status_texts::NoNetwork(), {}); }

void ConsoleObserver::RunFinished(const RunSummary& summary) {
  if (summary.end == RunEnd::kFinished) {
    display_.Status(FinishedLine(context_, options_), false);
  } else if (summary.end == RunEnd::kNoProductId) {
    display_.Status(TerminalText(status_texts::NoProductId()), false);
  }
}

void ConsoleObserver::PictureSaved(const Text&) {
  ++tally_.saved;
  display_.ImageSaved();
}

void ConsoleObserver::PictureFailed(const PictureFailure& failure) {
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

void ConsoleObserver::PageFailed(const PageFailure& failure) {
  ++tally_.failures;
  display_.Note(report_.PageFailed(failure));
}

// The app files such a product into the category folder without a word; a
// collector's caller must learn that this product is not what it seems.
void ConsoleObserver::PageUntitled(const Text& address, const Text& keptPage) {
  ++tally_.failures;
  display_.Note(report_.PageUntitled(address, keptPage));
}

void ConsoleObserver::LinkWithoutId(const Text& line) {
  ++tally_.failures;
  display_.Note(report_.LinkWithoutId(line));
}

void ConsoleObserver::ShareLinkUnresolved(const Text& address) {
  ++tally_.failures;
  display_.Note(report_.ShareLinkUnresolved(address));
}

void ConsoleObserver::PagePartUnread(UnreadPart what, const Text& address, const Text& keptPage) {
  ++tally_.failures;
  display_.Note(report_.PagePartUnread(what, address, keptPage));
}

void ConsoleObserver::NotWritten(const Text& path, bool folder, const std::error_code& why) {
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

void ConsoleObserver::RequestRetried(const Text& address, const std::string& what, int nextTry,
                                     int tries) {
  if (ChineseUser()) {
    display_.Note("重试：" + TerminalText(address) + "：" + what + "；接下来第 " +
                  std::to_string(nextTry) + " 次（共 " + std::to_string(tries) + " 次）");
    return;
  }
  display_.Note("retry: " + TerminalText(address) + ": " + what + "; try " +
                std::to_string(nextTry) + " of " + std::to_string(tries) + " next");
}

void ConsoleObserver::RequestRecovered(const Text&) { ++tally_.recovered; }

}  // namespace tessaly::cli
