// tessaly-demo-server: a synthetic marketplace on loopback for the app, the
// headless collector and the benchmarks.
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <signal.h>

#include "demo_catalogue.h"
#include "support/fixture_marketplace.h"

namespace {

using tessaly::demo::CatalogueShape;

constexpr char kUsage[] =
    "Usage: tessaly-demo-server [options]\n"
    "\n"
    "Serves a synthetic marketplace on 127.0.0.1 under the real host names: the\n"
    "version text \"1\", product pages, description documents, main videos and\n"
    "generated PNG pictures. Prints the two environment variables that point the\n"
    "app or tessaly-collect at it, and the links to paste; serves until stopped.\n"
    "\n"
    "Options:\n"
    "  --products N      number of products (default 6)\n"
    "  --images N        pictures per product (default 8)\n"
    "  --image-kb N      size of each picture in KB (default 40)\n"
    "  --page-kb N       pad each product page to N KB (default: no padding)\n"
    "  --layout L        the product pages' layout: current (today's pages, the\n"
    "                    default), modules (2024), phone (the page a phone gets)\n"
    "                    or classic (pages of about 2015-2018)\n"
    "  --delay-ms N      every answer waits N ms, like a server far away (default 0)\n"
    "  --fail-percent P  about P in 100 pages, description documents and pictures\n"
    "                    fail once or twice before they are served: the connection\n"
    "                    closes before any answer, the body is cut off half-way,\n"
    "                    HTTP 503, or HTTP 429 with Retry-After: 1 (default 0)\n"
    "  --seed S          which addresses fail and how, 0 to 4294967295 (default 1);\n"
    "                    the same seed fails the same addresses the same way\n"
    "  --seconds N       stop after N seconds (default: until SIGINT or SIGTERM)\n"
    "  --env-file FILE   also write the two export lines to FILE\n"
    "  --links-file FILE also write the links to FILE, one per line\n"
    "  --share-links-file FILE\n"
    "                    also write the phone app's share links of the first two\n"
    "                    products to FILE, one per line\n"
    "  --urls-file FILE  also write every address a full run fetches, in order\n";

// Each field keeps its default unless its option is given; an empty file name means that file is
// not written.
struct ServerOptions {
  CatalogueShape shape;
  int delay_ms = 0;
  int fail_percent = 0;
  std::uint32_t seed = 1;
  int seconds = 0;
  std::string env_file;
  std::string links_file;
  std::string shareLinksFile;
  std::string urls_file;
};

struct LayoutName {
  const char* name;
  tessaly::PageLayout layout;
};
// The one table behind both ParseLayout and NameOf, so the names accepted on the command line and
// the name printed at start-up always match.
constexpr LayoutName kLayouts[] = {{"current", tessaly::PageLayout::kCurrent},
                                   {"modules", tessaly::PageLayout::kModules},
                                   {"phone", tessaly::PageLayout::kPhone},
                                   {"classic", tessaly::PageLayout::kClassic}};

bool ParseLayout(const std::string& text, tessaly::PageLayout& layout) {
  for (const LayoutName& known : kLayouts) {
    if (text == known.name) {
      layout = known.layout;
      return true;
    }
  }
  return false;
}

const char* NameOf(tessaly::PageLayout layout) {
  for (const LayoutName& known : kLayouts) {
    if (known.layout == layout) return known.name;
  }
  // Reached only for a layout that is not in kLayouts.
  return "?";
}

bool ParseCount(const std::string& text, int& value) {
  char* end = nullptr;
  errno = 0;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  // Rejects empty text, trailing characters ("12x" stops at x), out-of-range values (errno is
  // ERANGE), negatives and anything above 1,000,000. Zero is a valid count, and leading blanks or
  // a plus sign pass because strtol accepts them.
  if (text.empty() || *end != '\0' || errno != 0 || parsed < 0 || parsed > 1000000) return false;
  value = static_cast<int>(parsed);
  return true;
}

bool ParseSeed(const std::string& text, std::uint32_t& value) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long parsed = std::strtoull(text.c_str(), &end, 10);
  // strtoull accepts a minus sign and wraps the value, so a negative text could land inside the
  // range; a leading '-' is therefore refused here.
  if (text.empty() || text[0] == '-' || *end != '\0' || errno != 0 || parsed > UINT32_MAX) {
    return false;
  }
  value = static_cast<std::uint32_t>(parsed);
  return true;
}

// Empty when the command line is fine; "help" for --help.
std::string ParseArguments(int argc, char** argv, ServerOptions& options) {
  // Every option except -h and --help takes the next argument as its value, consumed before the
  // name is checked: "--bogus 5" reports an unknown option, while a final "--bogus" reports a
  // missing value. A repeated option keeps its last value, and the first problem or help request
  // ends the parse.
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "-h" || name == "--help") return "help";
    if (i + 1 >= argc) return "unknown option or missing value: " + name;
    const std::string value = argv[++i];
    int* count = name == "--products"       ? &options.shape.products
                 : name == "--images"       ? &options.shape.images
                 : name == "--image-kb"     ? &options.shape.image_kb
                 : name == "--page-kb"      ? &options.shape.page_kb
                 : name == "--delay-ms"     ? &options.delay_ms
                 : name == "--fail-percent" ? &options.fail_percent
                 : name == "--seconds"      ? &options.seconds
                                            : nullptr;
    std::string* file = name == "--env-file"           ? &options.env_file
                        : name == "--links-file"       ? &options.links_file
                        : name == "--share-links-file" ? &options.shareLinksFile
                        : name == "--urls-file"        ? &options.urls_file
                                                       : nullptr;
    if (count != nullptr) {
      if (!ParseCount(value, *count)) return "not a count: " + name + " " + value;
      // --fail-percent passes the same count check and must then also be no more than 100.
      if (count == &options.fail_percent && *count > 100) {
        return "not a percentage: " + name + " " + value;
      }
    } else if (name == "--layout") {
      if (!ParseLayout(value, options.shape.layout)) {
        return "not a layout: " + name + " " + value + " (current, modules, phone or classic)";
      }
    } else if (name == "--seed") {
      if (!ParseSeed(value, options.seed)) return "not a seed: " + name + " " + value;
    } else if (file != nullptr) {
      *file = value;
    } else {
      return "unknown option: " + name;
    }
  }
  return {};
}

// Written under a temporary name and renamed, so that a script waiting for the
// file never reads half of it.
bool WriteWhole(const std::string& path, const std::string& content) {
  // An empty path means the file was not asked for, and that counts as success.
  if (path.empty()) return true;
  // The temporary sits next to the target, so the rename stays within one directory and replaces
  // any earlier file in one step.
  const std::string partial = path + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << content;
    // The flush surfaces write errors while the stream is still open; on failure nothing is
    // renamed and false is returned.
    if (!out.flush()) return false;
  }
  std::error_code error;
  std::filesystem::rename(partial, path, error);
  return !error;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  // Every line, including the last, ends in a newline; an empty list gives empty text.
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  ServerOptions options;
  const std::string problem = ParseArguments(argc, argv, options);
  if (problem == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!problem.empty()) {
    std::fprintf(stderr, "tessaly-demo-server: %s\n%s", problem.c_str(), kUsage);
    // Any parse problem prints the message and the usage on stderr and exits with 64, distinct
    // from the 73 used when a file cannot be written.
    return 64;
  }

  // Blocked before the listeners start their threads, which inherit the mask, so
  // that the signals reach the wait below and the servers stop cleanly.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  // SIGHUP, which the usage text does not mention, stops the server too, for example when its
  // terminal closes.
  sigaddset(&stop_signals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  // Ignored so that writing to a connection the other side has closed fails with an error instead
  // of ending the process.
  signal(SIGPIPE, SIG_IGN);

  tessaly::testing::FixtureMarketplace marketplace;
  // The products come back in link order, and the links, share links and address list below follow
  // that order.
  const auto products = tessaly::demo::ServeCatalogue(marketplace, options.shape);
  marketplace.SetDelay(std::chrono::milliseconds(options.delay_ms));
  marketplace.SetTransientFailures(options.fail_percent, options.seed);

  const std::string ca_file = tessaly::testing::TestCaFile();
  // Each value is single-quoted so a shell can take these two lines as they are.
  const std::string exports = "export TESSALY_CONNECT_TO='" + marketplace.ConnectToValue() +
                              "'\nexport TESSALY_CA_FILE='" + ca_file + "'\n";
  std::vector<std::string> links;
  for (const auto& product : products) links.push_back(tessaly::demo::ProductLink(product));
  const std::vector<std::string> shareLinks = tessaly::demo::ServeShareLinks(marketplace, products);

  // The || chain stops at the first failed write. The env file is written last, so once it
  // appears, every other requested file is already complete.
  if (!WriteWhole(options.urls_file, Lines(tessaly::demo::CollectionAddresses(products))) ||
      !WriteWhole(options.links_file, Lines(links)) ||
      !WriteWhole(options.shareLinksFile, Lines(shareLinks)) ||
      !WriteWhole(options.env_file, exports)) {
    std::fprintf(stderr, "tessaly-demo-server: cannot write the files asked for\n");
    return 73;
  }
  // A missing CA file only produces a warning: the exports still name it, and serving goes on.
  if (!std::filesystem::exists(ca_file)) {
    std::fprintf(stderr, "tessaly-demo-server: warning: %s is missing; build the tests first\n",
                 ca_file.c_str());
  }

  std::printf(
      "Tessaly demo marketplace: %zu products on 127.0.0.1 (HTTP port %d, HTTPS port %d).\n"
      "Point the app or tessaly-collect at it from another shell:\n\n%s\nLinks to paste:\n%s\n",
      products.size(), marketplace.Server().HttpPort(), marketplace.Server().HttpsPort(),
      exports.c_str(), Lines(links).c_str());
  if (!shareLinks.empty()) {
    std::printf("Share links of the phone app, each leading to one of the products above:\n%s\n",
                Lines(shareLinks).c_str());
  }
  std::printf("Product pages in the %s layout.\n", NameOf(options.shape.layout));
  if (options.delay_ms > 0) std::printf("Every answer waits %d ms.\n", options.delay_ms);
  if (options.fail_percent > 0) {
    std::printf(
        "About %d%% of the pages, documents and pictures fail once or twice first (seed %u).\n",
        options.fail_percent, static_cast<unsigned>(options.seed));
  }
  std::printf(
      options.seconds > 0 ? "Serving for %d seconds.\n" : "Serving until stopped (Ctrl-C).\n",
      options.seconds);
  // Flushed before blocking, so a script reading stdout through a pipe sees the ports and links
  // immediately rather than when the buffer fills.
  std::fflush(stdout);

  if (options.seconds > 0) {
    const timespec limit{options.seconds, 0};
    // sigtimedwait returns the signal number when one of the three arrives, or -1 with EAGAIN once
    // the limit passes; only an interruption (EINTR) repeats the wait.
    while (sigtimedwait(&stop_signals, nullptr, &limit) < 0 && errno == EINTR) {
    }
  } else {
    int received = 0;
    // Blocks until SIGINT, SIGTERM or SIGHUP arrives; which one arrived is not used. Returning
    // from main then destroys marketplace.
    sigwait(&stop_signals, &received);
  }
  return 0;
}
