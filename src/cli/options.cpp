#include "cli/options.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/gbk.h"
#include "base/language.h"
#include "cli/console.h"
#include "cli/stop_signals.h"
#include "collect/run_settings.h"

namespace tessaly::cli {
namespace {

constexpr char kUsage[] =
    "Usage: tessaly-collect [options] [LINKS_FILE]\n"
    "\n"
    "Collects the products whose links appear in LINKS_FILE, or on standard input\n"
    "when LINKS_FILE is absent or \"-\", exactly as the app's start button does.\n"
    "Links are read as UTF-8, as UTF-16 with a byte-order mark, or as GBK; any text\n"
    "around them is ignored. Understood: …/offer/<id>.html (desktop and phone pages;\n"
    "the id is the whole run of 6 to 16 digits), …?offerId=<id> (the phone detail\n"
    "address), the phone app's share links https://qr.1688.com/s/<token> (also inside\n"
    "its share sentence), and links that met the check (…/<id>.html/_____tmd_____/…).\n"
    "A line that names 1688.com but no product is named on standard error.\n"
    "\n"
    "Options:\n"
    "  --category NAME  category folder for this run, with levels if wanted, as in\n"
    "                   女装/上衣 (default: 阿里巴巴)\n"
    "  --no-main        do not collect main images (主图)\n"
    "  --no-sku         do not collect SKU images (SKU图)\n"
    "  --no-desc        do not collect description images (描述图/详情图)\n"
    "  --no-info        do not write the product information file\n"
    "  --dir DIR        run directory: the output tree and the cookie file\n"
    "                   (default: the current folder; created when missing)\n"
    "  --cookies FILE   read the cookies from FILE instead of DIR/阿里cookies.txt:\n"
    "                   a Cookie header value (a leading \"Cookie:\" is dropped),\n"
    "                   a Netscape cookies.txt, or a JSON export of a browser\n"
    "                   extension (Cookie-Editor, EditThisCookie); from the last\n"
    "                   two, the cookies of the product page's host and path that\n"
    "                   have not expired\n"
    "  -j, --jobs N     pictures fetched at once, 1 to 16 (default: 6)\n"
    "  --retries N      tries again after a transient failure (connection failed\n"
    "                   or reset, time-out, cut off, HTTP 408, 425, 429, 500, 502,\n"
    "                   503, 504), 0 to 10 (default: 3)\n"
    "  --wait SECONDS|MIN-MAX\n"
    "                   at least this long, or a random time in the range, between\n"
    "                   the starts of two product page requests; 0 to 600 seconds,\n"
    "                   decimals allowed, as in 0.5 or 1.25-3 (default: 0)\n"
    "  --resume         skip the products an earlier run collected completely, with\n"
    "                   the same boxes, into the same category folder (recorded in\n"
    "                   its 采集记录.txt): after the wall, no page is asked for again\n"
    "  --video          also save each product's main video, as 主图视频/1.mp4 in its\n"
    "                   folder\n"
    "  -h, --help       show this help\n"
    "\n"
    "Settings file: DIR/tessaly.ini, section [collect], keys jobs, retries, wait,\n"
    "resume and video with the values above, for example \"jobs = 4\" or\n"
    "\"resume = true\", and user_agent: the product page request's User-Agent in\n"
    "place of the default one (printable ASCII; empty: the default).\n"
    "A line starting with \";\" or \"#\" is a comment, and so is the rest of a line\n"
    "after a blank and \";\" or \"#\".\n"
    "The options win over the file. An unknown key or section is noted on standard\n"
    "error and ignored; a value that cannot be used, unless an option replaces it,\n"
    "stops the collector with code 66 before anything is fetched.\n"
    "\n"
    "Status texts go to standard output, one per line; message boxes and notes to\n"
    "standard error, with one line for every page or picture that could not be\n"
    "fetched. Nothing is ever opened in a browser or a file manager.\n"
    "\n"
    "Exit codes:\n"
    "  0   finished (下载完毕)\n"
    "  1   no product ID found in the links (未检测到宝贝ID)\n"
    "  2   stopped by the version gate (network problem or a newer version)\n"
    "  3   stopped by the anti-scraping wall: update the cookie file, run again\n"
    "      (when the marketplace refuses the network: wait, or change network)\n"
    "  4   finished (下载完毕), but some page or picture could not be fetched, a\n"
    "      file could not be written, a product page named no product title, or\n"
    "      a link named no product\n"
    "  64  bad usage\n"
    "  66  an input file, the run directory or a value in tessaly.ini cannot be used\n";

constexpr char kUsageChinese[] =
    "用法：tessaly-collect [选项] [链接文件]\n"
    "\n"
    "采集链接文件里（没有链接文件或写作 \"-\" 时从标准输入）出现的宝贝链接，\n"
    "和窗口版的“开始采集”完全相同。链接文件可以是 UTF-8、带字节顺序标记的\n"
    "UTF-16 或 GBK；链接周围的其他文字不影响。认识的链接：…/offer/宝贝ID.html\n"
    "（电脑版和手机版页面，宝贝ID 是 6 到 16 位的整串数字）、…?offerId=宝贝ID\n"
    "（手机详情地址）、手机阿里的分享链接 https://qr.1688.com/s/…（整段分享文字\n"
    "也可以），以及遇到验证后的链接（…/宝贝ID.html/_____tmd_____/…）。含有\n"
    "1688.com 却找不到宝贝ID 的行会在标准错误中列出。\n"
    "\n"
    "选项：\n"
    "  --category 名称  本次的分类文件夹，可以有多级，如 女装/上衣（默认：阿里巴巴）\n"
    "  --no-main        不采集主图\n"
    "  --no-sku         不采集 SKU 图\n"
    "  --no-desc        不采集描述图（详情图）\n"
    "  --no-info        不写宝贝信息文件\n"
    "  --dir 文件夹     运行文件夹：输出的文件夹和 Cookie 文件所在的地方\n"
    "                   （默认：当前文件夹；不存在时自动创建）\n"
    "  --cookies 文件   从这个文件读取 Cookie，而不是 文件夹/阿里cookies.txt：\n"
    "                   Cookie 请求标头的值（开头的 \"Cookie:\" 会去掉）、Netscape\n"
    "                   cookies.txt，或浏览器扩展（Cookie-Editor、EditThisCookie）导出\n"
    "                   的 JSON；后两种只发送属于宝贝页面、未过期的 Cookie\n"
    "  -j, --jobs N     同时下载的图片数，1 到 16（默认：6）\n"
    "  --retries N      网络暂时出错（连接失败或断开、超时、不完整、HTTP 408、425、\n"
    "                   429、500、502、503、504）时重试的次数，0 到 10（默认：3）\n"
    "  --wait 秒数|最少-最多\n"
    "                   两个宝贝页面请求之间至少间隔的秒数，或范围内的随机时间；\n"
    "                   0 到 600 秒，可以有小数，如 0.5 或 1.25-3（默认：0）\n"
    "  --resume         跳过以前完整采集过（勾选相同、分类文件夹相同，记在其中的\n"
    "                   采集记录.txt 里）的宝贝：遇到防采集后不必重新访问已采好的宝贝\n"
    "  --video          同时保存每个宝贝的主图视频，存为宝贝文件夹里的 主图视频/1.mp4\n"
    "  -h, --help       显示本帮助\n"
    "\n"
    "设置文件：文件夹/tessaly.ini，[collect] 小节，键 jobs、retries、wait、resume 和\n"
    "video，值的写法同上，例如 \"jobs = 4\" 或 \"resume = true\"；还有 user_agent：\n"
    "宝贝页面请求的 User-Agent，代替默认的（可打印的 ASCII 文字；为空时用默认的）。\n"
    "以 \";\" 或 \"#\" 开头的行是注释，空格后的 \";\" 或 \"#\" 之后也是注释。命令行\n"
    "选项优先于文件。未知的键或小节会在标准错误上提示并忽略；无法使用的值（没有被\n"
    "选项替代时）会让程序在访问网络之前以退出码 66 结束。\n"
    "\n"
    "状态文字输出到标准输出，一行一个；提示框内容和说明输出到标准错误，每个没能\n"
    "获取的页面或图片一行。程序不会打开浏览器或文件管理器。\n"
    "\n"
    "退出码：\n"
    "  0   完成（下载完毕）\n"
    "  1   链接里没有宝贝ID（未检测到宝贝ID）\n"
    "  2   被版本检查停止（网络问题或有新版本）\n"
    "  3   遇到防采集而停止：请更新 Cookie 文件后再运行（网络被拒绝时：\n"
    "      稍后再试或更换网络）\n"
    "  4   完成（下载完毕），但有页面或图片没能获取、有文件没能写入，\n"
    "      有宝贝页面没有标题，或有链接找不到宝贝\n"
    "  64  用法错误\n"
    "  66  输入文件、运行文件夹或 tessaly.ini 里的值无法使用\n";

// Options that take a value, and where the value goes.
std::string* ValueTarget(Options& options, std::string_view name) {
  if (name == "--category") return &options.category;
  if (name == "--dir") return &options.runDirectory;
  if (name == "--cookies") return &options.cookieFile;
  return nullptr;
}

std::optional<SettingKey> SettingOption(std::string_view name) {
  if (name == "-j" || name == "--jobs") return SettingKey::kJobs;
  if (name == "--retries") return SettingKey::kRetries;
  if (name == "--wait") return SettingKey::kWait;
  return std::nullopt;
}

// Options that turn a setting on, as "<key> = true" in the settings file would.
std::optional<SettingKey> SettingSwitch(std::string_view name) {
  if (name == "--resume") return SettingKey::kResume;
  if (name == "--video") return SettingKey::kVideo;
  return std::nullopt;
}

bool* SwitchTarget(Options& options, std::string_view name) {
  if (name == "--no-main") return &options.mainImages;
  if (name == "--no-sku") return &options.skuImages;
  if (name == "--no-desc") return &options.descriptionImages;
  if (name == "--no-info") return &options.productInfo;
  return nullptr;
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& arguments) {
  ParsedOptions parsed;
  Options& options = parsed.options;
  bool linksFileSeen = false;
  bool optionsEnded = false;

  auto positional = [&](const std::string& argument) {
    if (linksFileSeen) {
      parsed.error = ChineseUser() ? "只能给一个链接文件（又给了 \"" + argument + "\"）"
                                   : "only one links file can be given (also \"" + argument + "\")";
      return;
    }
    linksFileSeen = true;
    options.linksFile = argument;
  };

  for (std::size_t i = 0; i < arguments.size() && parsed.error.empty(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument == "-" || argument.rfind("-", 0) != 0) {
      positional(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument == "-h" || argument == "--help") {
      options.help = true;
      continue;
    }

    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    bool* flag = SwitchTarget(options, name);
    const std::optional<SettingKey> settingSwitch = SettingSwitch(name);
    if (flag != nullptr || settingSwitch) {
      if (equals != std::string::npos) {
        parsed.error =
            ChineseUser() ? "选项 " + name + " 不带值" : "option " + name + " takes no value";
      } else if (flag != nullptr) {
        *flag = false;
      } else {
        options.settings.push_back({*settingSwitch, "true"});
      }
      continue;
    }
    std::string* target = ValueTarget(options, name);
    const std::optional<SettingKey> setting = SettingOption(name);
    if (target == nullptr && !setting) {
      parsed.error = InLanguage("unknown option ", "未知的选项 ") + name;
      continue;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      value = arguments[++i];
    } else {
      parsed.error =
          ChineseUser() ? "选项 " + name + " 需要一个值" : "option " + name + " needs a value";
      continue;
    }
    if (setting) {
      // Checked here with the settings file's own rules, so that a bad value is bad
      // usage at once rather than a surprise halfway through a run.
      RunSettings checked;
      if (ApplySetting(*setting, value, checked)) {
        options.settings.push_back({*setting, value});
      } else {
        parsed.error = ChineseUser() ? "选项 " + name + " 的值 \"" + value + "\" 无法使用（" +
                                           GbkToUtf8(ChineseSettingExpectation(*setting)) + "）"
                                     : "option " + name + ": cannot use \"" + value +
                                           "\" (expected " + SettingExpectation(*setting) + ")";
      }
      continue;
    }
    *target = std::move(value);
    if (target != &options.category && target->empty()) {
      parsed.error = ChineseUser() ? "选项 " + name + " 的值不能为空"
                                   : "option " + name + " needs a non-empty value";
    }
  }
  return parsed;
}

void PrintUsage(std::FILE* out) {
  const bool chinese = ChineseUser();
  // How a run is stopped differs by system: what a seller on Windows does is close
  // the console, and signals mean nothing there.
  WriteText(out,
            std::string(chinese ? kUsageChinese : kUsage) + std::string(StopCodesUsage(chinese)));
}

}  // namespace tessaly::cli
