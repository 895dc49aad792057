#include "cli/options.h"

#include <optional>
#include <string_view>
#include <utility>

#include "cli/console.h"
#include "collect/run_settings.h"

namespace tessaly::cli {
namespace {

constexpr char kUsage[] =
    "Usage: tessaly-collect [options] [LINKS_FILE]\n"
    "\n"
    "Collects the products whose links (…/offer/<12 digits>.html) appear in LINKS_FILE,\n"
    "or on standard input when LINKS_FILE is absent or \"-\", exactly as the app's\n"
    "start button does. Links are read as UTF-8, as UTF-16 with a byte-order mark,\n"
    "or as GBK; any text around them is ignored.\n"
    "\n"
    "Options:\n"
    "  --category NAME  category folder for this run (default: 阿里巴巴)\n"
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
    "  -h, --help       show this help\n"
    "\n"
    "Settings file: DIR/tessaly.ini, section [collect], keys jobs, retries, wait and\n"
    "resume with the values above, for example \"jobs = 4\" or \"resume = true\". A line starting "
    "with \";\" or\n"
    "\"#\" is a comment, and so is the rest of a line after a blank and \";\" or \"#\".\n"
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
    "  4   finished (下载完毕), but some page or picture could not be fetched,\n"
    "      or a product page named no product title\n"
    "  64  bad usage\n"
    "  66  an input file, the run directory or a value in tessaly.ini cannot be used\n"
    "  130 stopped by Ctrl-C or SIGTERM (the summary tells what was saved; no\n"
    "      temporary file is left behind)\n"
    "\n"
    "Environment (loopback tests and the demo marketplace):\n"
    "  TESSALY_CONNECT_TO  comma-separated HOST:PORT:ADDRESS:PORT entries (curl's\n"
    "                      --connect-to form; HOST may be empty for any host): the\n"
    "                      addresses stay real, the connections go there instead\n"
    "  TESSALY_CA_FILE     PEM certificates trusted instead of the system's\n"
    "  TESSALY_RETRY_UNIT_MS  milliseconds that stand for a second in the waits\n"
    "                      between tries (1 to 1000; default 1000)\n";

// Options that take a value, and where the value goes.
std::string* ValueTarget(Options& options, std::string_view name) {
  if (name == "--category") return &options.category;
  if (name == "--dir") return &options.run_directory;
  if (name == "--cookies") return &options.cookie_file;
  return nullptr;
}

std::optional<SettingKey> SettingOption(std::string_view name) {
  if (name == "-j" || name == "--jobs") return SettingKey::kJobs;
  if (name == "--retries") return SettingKey::kRetries;
  if (name == "--wait") return SettingKey::kWait;
  return std::nullopt;
}

// Checked here with the settings file's own rules, so that a bad value is bad usage
// at once rather than a surprise halfway through a run.
bool SetSetting(Options& options, SettingKey key, const std::string& value) {
  int number = 0;
  double low = 0;
  double high = 0;
  switch (key) {
    case SettingKey::kJobs:
      if (!ParseJobs(value, number)) return false;
      options.jobs = number;
      return true;
    case SettingKey::kRetries:
      if (!ParseRetries(value, number)) return false;
      options.retries = number;
      return true;
    case SettingKey::kWait:
      if (!ParseWait(value, low, high)) return false;
      options.wait_min = low;
      options.wait_max = high;
      return true;
    case SettingKey::kResume: {
      bool on = false;
      if (!ParseSwitch(value, on)) return false;
      options.resume = on;
      return true;
    }
  }
  return false;
}

bool* SwitchTarget(Options& options, std::string_view name) {
  if (name == "--no-main") return &options.main_images;
  if (name == "--no-sku") return &options.sku_images;
  if (name == "--no-desc") return &options.description_images;
  if (name == "--no-info") return &options.product_info;
  return nullptr;
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& arguments) {
  ParsedOptions parsed;
  Options& options = parsed.options;
  bool links_file_seen = false;
  bool options_ended = false;

  auto positional = [&](const std::string& argument) {
    if (links_file_seen) {
      parsed.error = "only one links file can be given (also \"" + argument + "\")";
      return;
    }
    links_file_seen = true;
    options.links_file = argument;
  };

  for (std::size_t i = 0; i < arguments.size() && parsed.error.empty(); ++i) {
    const std::string& argument = arguments[i];
    if (options_ended || argument == "-" || argument.rfind("-", 0) != 0) {
      positional(argument);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    if (argument == "-h" || argument == "--help") {
      options.help = true;
      continue;
    }
    if (argument == "--resume") {
      options.resume = true;
      continue;
    }

    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    if (bool* flag = SwitchTarget(options, name)) {
      if (equals != std::string::npos) {
        parsed.error = "option " + name + " takes no value";
      } else {
        *flag = false;
      }
      continue;
    }
    std::string* target = ValueTarget(options, name);
    const std::optional<SettingKey> setting = SettingOption(name);
    if (target == nullptr && !setting) {
      parsed.error = "unknown option " + name;
      continue;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      value = arguments[++i];
    } else {
      parsed.error = "option " + name + " needs a value";
      continue;
    }
    if (setting) {
      if (!SetSetting(options, *setting, value)) {
        parsed.error = "option " + name + ": cannot use \"" + value + "\" (expected " +
                       SettingExpectation(*setting) + ")";
      }
      continue;
    }
    *target = std::move(value);
    if (target != &options.category && target->empty()) {
      parsed.error = "option " + name + " needs a non-empty value";
    }
  }
  return parsed;
}

void PrintUsage(std::FILE* out) { WriteText(out, kUsage); }

}  // namespace tessaly::cli
