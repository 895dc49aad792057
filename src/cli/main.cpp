// tessaly-collect: the app's collection run without a window.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include "base/wide_text.h"
#endif

#include "base/file_primitives.h"
#include "base/gbk.h"
#include "base/language.h"
#include "cli/console.h"
#include "cli/console_observer.h"
#include "cli/exit_codes.h"
#include "cli/options.h"
#include "cli/progress_display.h"
#include "cli/run_inputs.h"
#include "cli/stop_signals.h"
#include "collect/collection_run.h"
#include "collect/run_environment.h"
#include "collect/run_settings.h"

namespace tessaly::cli {
namespace {

int Fail(int code, const std::string& message) {
  WriteText(stderr, "tessaly-collect: " + message + "\n");
  if (code == kExitUsage) {
    WriteText(stderr,
              InLanguage("Try 'tessaly-collect --help'.\n", "用法见 'tessaly-collect --help'。\n"));
  }
  return code;
}

std::string Counted(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Where the products are, or why there are none: a folder that could not be made
// is told apart from one the run never came to make.
enum class Output { kMade, kNotMade, kNotReached, kStoppedFirst };

// A placeholder or a kept file is no picture of this run, and a folder is said to
// hold the products only where it exists.
std::string ChineseSummary(const ConsoleObserver::Tally& tally, const std::string& folder,
                           Output output) {
  const auto n = [](int count) { return std::to_string(count); };
  std::string summary = "保存了 " + n(tally.saved) + " 张图片";
  if (tally.cutOff > 0) summary += "（其中 " + n(tally.cutOff) + " 张不完整）";
  summary += "，写了 " + n(tally.placeholders) + " 个空占位文件，保留了 " + n(tally.kept) +
             " 个原有文件；";
  if (tally.skipped > 0) summary += "跳过了 " + n(tally.skipped) + " 个已采集的宝贝；";
  if (tally.recovered > 0) summary += n(tally.recovered) + " 个请求重试后成功；";
  switch (output) {
    case Output::kMade:
      return summary + "宝贝保存在 " + folder;
    case Output::kNotMade:
      return summary + "输出文件夹无法创建";
    case Output::kNotReached:
      return summary + "没有写入任何文件；宝贝本应保存在 " + folder;
    case Output::kStoppedFirst:
      return summary + "中断前没有写入任何文件；宝贝本应保存在 " + folder;
  }
  return summary;
}

std::string Summary(const RunContext& context, const ConsoleObserver::Tally& tally,
                    const Options& options, bool stopped) {
  const std::string folder = OutputFolder(context, options);
  std::error_code ignored;
  Output output = Output::kMade;
  if (!std::filesystem::is_directory(PathFromUtf8(folder), ignored)) {
    if (tally.foldersNotMade > 0) {
      output = Output::kNotMade;
    } else {
      output = stopped ? Output::kStoppedFirst : Output::kNotReached;
    }
  }
  if (ChineseUser()) return ChineseSummary(tally, folder, output);
  std::string summary = Counted(tally.saved, "image", "images") + " saved";
  if (tally.cutOff > 0) summary += " (" + std::to_string(tally.cutOff) + " of them cut off)";
  summary += ", " + Counted(tally.placeholders, "empty placeholder", "empty placeholders") + ", " +
             Counted(tally.kept, "earlier file", "earlier files") + " kept; ";
  if (tally.skipped > 0) {
    summary += Counted(tally.skipped, "product", "products") + " skipped (collected before); ";
  }
  if (tally.recovered > 0) {
    summary += Counted(tally.recovered, "request", "requests") + " recovered by trying again; ";
  }
  switch (output) {
    case Output::kMade:
      return summary + "the products are in " + folder;
    case Output::kNotMade:
      return summary + "the output folder could not be made";
    case Output::kNotReached:
      return summary + "nothing was written; the products would have been in " + folder;
    case Output::kStoppedFirst:
      return summary + "nothing was written before the stop; the products would have been in " +
             folder;
  }
  return summary;
}

// Every input is checked before the run starts, so a run never begins on
// something it cannot use and nothing is fetched in vain.
int Collect(RunContext& context, const Options& options, const std::string& terminalType) {
  if (!FitsGbk(options.category)) {
    return Fail(kExitUsage,
                InLanguage("--category: the name has characters the run cannot use in folder "
                           "names (outside GBK)",
                           "--category：名称里有不能用于文件夹名的字符（GBK 以外的字符）"));
  }
  std::string error;
  std::string runDirectory;
  bool created = false;
  if (!UseRunDirectory(context, options.runDirectory, runDirectory, created, error)) {
    return Fail(kExitNoInput, error);
  }
  if (!options.cookieFile.empty() && !UseCookieFile(context, options.cookieFile, error)) {
    return Fail(kExitNoInput, error);
  }
  RunSettings settings;
  std::vector<std::string> settingsNotes;
  const bool settingsUsable = UseRunSettings(context, options, settings, settingsNotes, error);
  for (const std::string& note : settingsNotes) {
    WriteText(stderr,
              InLanguage("tessaly-collect: note: ", "tessaly-collect：注意：") + note + "\n");
  }
  if (!settingsUsable) return Fail(kExitNoInput, error);
  // Read again for every product that finds it changed; a note now, while the user
  // can still mend it.
  std::vector<std::string> cookieNotes;
  if (!CheckCookieFile(context, cookieNotes, error)) return Fail(kExitNoInput, error);
  for (const std::string& note : cookieNotes) {
    WriteText(stderr,
              InLanguage("tessaly-collect: note: ", "tessaly-collect：注意：") + note + "\n");
  }
  const bool linksFromTerminal =
      (options.linksFile.empty() || options.linksFile == "-") && IsTerminal(stdin);
  if (linksFromTerminal) {
    WriteText(stderr,
              std::string(InLanguage("Paste the links, then press ", "请粘贴链接，然后按 ")) +
                  EndOfInputKey() + InLanguage(".\n", "。\n"));
  }
  Text links;
  if (!ReadLinks(options.linksFile, links, error)) return Fail(kExitNoInput, error);

  ProgressDisplay display(stdout, stderr, IsTerminal(stdout), ShowsEscapes(stdout, terminalType));
  if (created)
    display.Note(InLanguage("created the run directory ", "已创建运行文件夹 ") + runDirectory);
  RunRequest request{.links = std::move(links),
                     .category = Utf8ToGbk(options.category),
                     .ticked = {false, options.mainImages, options.skuImages,
                                options.descriptionImages, options.productInfo},
                     .settings = settings,
                     .context = &context};
  ConsoleObserver console(context, options, settings.resume, display);
  SetRunUnderWay(context.stop);
  const RunEnd end = CollectionRun(request, console);

  const ConsoleObserver::Tally& tally = console.tally();
  if (end == RunEnd::kStopped)
    display.Note(InLanguage("stopped before the run's end", "采集被中断"));
  if (end == RunEnd::kFinished || end == RunEnd::kStopped) {
    display.Note(Summary(context, tally, options, end == RunEnd::kStopped));
  }
  if (end == RunEnd::kStopped) return StopExitCode();
  return ExitCodeFor(end, tally.failures > 0);
}

// `terminalType`: what TERM names, empty when it is not set.
int Main(RunContext& context, const std::vector<std::string>& arguments,
         const std::string& terminalType) {
  const ParsedOptions parsed = ParseOptions(arguments);
  if (!parsed.error.empty()) return Fail(kExitUsage, parsed.error);
  if (parsed.options.help) {
    PrintUsage(stdout);
    return kExitFinished;
  }
  return Collect(context, parsed.options, terminalType);
}

// The environment is read here and nowhere else: its seams and language go into the
// context, before anything is worded.
void ReadEnvironment(RunContext& context) {
  ReadRunEnvironment(context, [](const char* name) { return std::getenv(name); });
  SetChineseUser(context.chineseUser);
}

}  // namespace
}  // namespace tessaly::cli

#ifdef _WIN32
// The arguments as the system holds them, in UTF-16: a path with Chinese characters
// arrives whole whatever the ANSI code page is.
int wmain(int argc, wchar_t** argv) {
  tessaly::cli::StopRunOnSignals();
  tessaly::cli::InitializeConsole();
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(tessaly::WideToUtf8(argv[i]));
  // Made before the run and kept until the very end: a signal may still request
  // its stop while the summary is written.
  tessaly::RunContext context;
  tessaly::cli::ReadEnvironment(context);
  const int code = tessaly::cli::Main(context, arguments, {});
  std::fflush(stdout);
  std::fflush(stderr);
  tessaly::cli::ProgramFinished();
  return code;
}
#else
int main(int argc, char** argv) {
  tessaly::cli::StopRunOnSignals();
  tessaly::cli::InitializeConsole();
  // Made before the run and kept until the very end: a signal may still request
  // its stop while the summary is written.
  tessaly::RunContext context;
  tessaly::cli::ReadEnvironment(context);
  const char* terminal = std::getenv("TERM");
  return tessaly::cli::Main(context, std::vector<std::string>(argv + 1, argv + argc),
                            terminal != nullptr ? terminal : "");
}
#endif
