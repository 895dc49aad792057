// End-to-end figures of the headless collector against the demo marketplace on
// loopback: a collection timed next to curl fetching the same addresses in one
// process (the floor for sequential fetching), peak resident memory as the number
// of products grows, and start-up times. scripts/bench passes the programs' paths.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench_processes.h"

namespace {

using namespace tessaly::bench;

struct BenchOptions {
  std::string collector;
  std::string demo_server;
  std::string app;  // empty: the app's start-up is not measured
  std::string curl = "curl";
  int products = 100;  // the timed run
  int images = 10;     // per product
  int image_kb = 200;
  int page_kb = 300;
  int repeats = 3;
  std::vector<int> memory_products = {10, 100, 400};
};

// Time from the start of `tessaly` on the offscreen platform until its main window
// is shown; the process is then stopped. The app has no switch to quit after
// showing its window, so Qt's own logging marks the moment: the accessibility
// cache records the window when it becomes visible. Runs in `folder`, since the
// app makes its current folder the run directory.
std::optional<double> AppStartSeconds(const std::string& app, const fs::path& folder) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("QT_LOGGING_RULES", "qt.accessibility.cache.debug=true", 1);
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return std::nullopt;
  fcntl(pipe_fds[0], F_SETFD, FD_CLOEXEC);
  const auto start = Clock::now();
  const pid_t child = Spawn({app}, "/dev/null", pipe_fds[1], folder.string());
  close(pipe_fds[1]);
  std::optional<double> seconds;
  std::string seen;
  const auto deadline = start + std::chrono::seconds(30);
  while (child > 0 && !seconds && Clock::now() < deadline) {
    pollfd ready{pipe_fds[0], POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t got = read(pipe_fds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    seen.append(buffer, static_cast<std::size_t>(got));
    if (seen.find("role=Window") != std::string::npos) {
      seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
  }
  close(pipe_fds[0]);
  if (child > 0) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  unsetenv("QT_LOGGING_RULES");
  return seconds;
}

bool ParseArguments(int argc, char** argv, BenchOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--quick") {
      options.products = 20;
      options.repeats = 1;
      options.memory_products = {10, 20};
      continue;
    }
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (name == "--collector") {
      options.collector = value;
    } else if (name == "--demo-server") {
      options.demo_server = value;
    } else if (name == "--app") {
      options.app = value;
    } else if (name == "--curl") {
      options.curl = value;
    } else if (name == "--repeats") {
      options.repeats = std::max(1, std::atoi(value.c_str()));
    } else {
      return false;
    }
  }
  // Absolute, since the app is started in a folder of its own.
  for (std::string* program : {&options.collector, &options.demo_server, &options.app}) {
    if (!program->empty()) *program = fs::absolute(*program).string();
  }
  return !options.collector.empty() && !options.demo_server.empty();
}

void Row(const std::string& what, const std::string& value, const char* target) {
  std::printf("| %-66s | %12s | %-10s |\n", what.c_str(), value.c_str(), target);
}

// Median wall and CPU times of the collector and of curl over the same requests.
struct Comparison {
  std::string where;
  std::vector<double> collector_seconds{};
  std::vector<double> collector_cpu{};
  std::vector<double> curl_seconds{};
  std::vector<double> curl_cpu{};
};

void PrintComparison(const Comparison& comparison) {
  const double collector = Median(comparison.collector_seconds);
  const double curl = Median(comparison.curl_seconds);
  Row("tessaly-collect, whole run, output " + comparison.where + " (s)", Fixed(collector, 2), "");
  Row("  CPU user + system (s)", Fixed(Median(comparison.collector_cpu), 2), "");
  Row("curl, same requests, one process, output " + comparison.where + " (s)", Fixed(curl, 2), "");
  Row("  CPU user + system (s)", Fixed(Median(comparison.curl_cpu), 2), "");
  // On disk the collector is held to the sequential floor more closely.
  Row("ratio tessaly-collect / curl, output " + comparison.where, Fixed(collector / curl, 2),
      comparison.where == "on disk" ? "<= 1.10" : "<= 1.25");
}

}  // namespace

int main(int argc, char** argv) {
  BenchOptions options;
  if (!ParseArguments(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: collect_bench --collector PATH --demo-server PATH [--app PATH]\n"
                 "                     [--curl PATH] [--repeats N] [--quick]\n");
    return 64;
  }
  signal(SIGPIPE, SIG_IGN);
  std::error_code ignored;
  const fs::path work = WorkFolder("tessaly-bench");
  const std::optional<fs::path> memory = MemoryFolder("tessaly-bench");

  const int largest =
      *std::max_element(options.memory_products.begin(), options.memory_products.end());
  int failures = 0;
  {
    DemoServer server(
        options.demo_server,
        {"--products", std::to_string(std::max(largest, options.products)), "--images",
         std::to_string(options.images), "--image-kb", std::to_string(options.image_kb),
         "--page-kb", std::to_string(options.page_kb)},
        work);
    if (!Started(server, "collect_bench")) return 1;
    const std::vector<std::string> links = server.Links();
    const std::vector<std::string> urls = server.Urls();

    auto check = [&](const Finished& finished, const char* what, const fs::path& log) {
      if (finished.exit_code == 0) return;
      std::fprintf(stderr, "collect_bench: %s ended with %d (see %s)\n", what, finished.exit_code,
                   log.c_str());
      ++failures;
    };
    auto collect = [&](int products, const fs::path& root) {
      const fs::path run = root / "run";
      fs::remove_all(run, ignored);
      fs::create_directories(run);
      const std::string links_file = (work / "bench-links.txt").string();
      WriteWhole(links_file, Joined(links, static_cast<std::size_t>(products)));
      const fs::path log = work / "collect.log";
      const Finished finished =
          RunTimed({options.collector, "--dir", run.string(), links_file}, log.string());
      check(finished, "tessaly-collect", log);
      fs::remove_all(run, ignored);
      return finished;
    };
    auto fetch_with_curl = [&](int products, const fs::path& root) {
      const fs::path into = root / "curl";
      fs::remove_all(into, ignored);
      fs::create_directories(into);
      const fs::path log = work / "curl.log";
      const Finished finished = RunTimed(
          CurlCommand(options.curl, UrlsOfFirst(urls, products), work / "curl.config", into),
          log.string());
      check(finished, "curl", log);
      fs::remove_all(into, ignored);
      return finished;
    };

    // Warm the page cache and the server once before timing.
    collect(std::min(5, options.products), work);

    std::vector<Comparison> comparisons = {{"on disk"}};
    if (memory) comparisons.push_back({"in memory (tmpfs)"});
    long peak_at_timed = 0;
    for (int round = 0; round < options.repeats; ++round) {
      for (Comparison& comparison : comparisons) {
        const fs::path root = comparison.where == "on disk" ? work : *memory;
        const Finished collector = collect(options.products, root);
        comparison.collector_seconds.push_back(collector.seconds);
        comparison.collector_cpu.push_back(collector.cpu_seconds);
        peak_at_timed = std::max(peak_at_timed, collector.peak_kb);
        const Finished curl = fetch_with_curl(options.products, root);
        comparison.curl_seconds.push_back(curl.seconds);
        comparison.curl_cpu.push_back(curl.cpu_seconds);
      }
    }

    std::vector<std::pair<int, long>> peaks;
    for (int products : options.memory_products) {
      peaks.emplace_back(products, products == options.products
                                       ? peak_at_timed
                                       : collect(products, memory ? *memory : work).peak_kb);
    }

    std::vector<double> help_seconds;
    for (int i = 0; i < 20; ++i) {
      help_seconds.push_back(
          RunTimed({options.collector, "--help"}, (work / "help.log").string()).seconds);
    }
    std::vector<double> app_seconds;
    if (!options.app.empty()) {
      const fs::path folder = work / "app";
      fs::create_directories(folder);
      for (int i = 0; i < 5; ++i) {
        if (const auto seconds = AppStartSeconds(options.app, folder)) {
          app_seconds.push_back(*seconds);
        }
      }
    }

    const std::size_t requests = UrlsOfFirst(urls, options.products).size();
    const double megabytes =
        options.products * (options.page_kb + options.images * options.image_kb) / 1024.0;
    std::printf(
        "\nTessaly benchmarks: %d products x %d pictures of %d KB, pages of %d KB, "
        "HTTPS on loopback\n(%zu requests, about %.0f MB; median of %d rounds; %u cores)\n\n",
        options.products, options.images, options.image_kb, options.page_kb, requests, megabytes,
        options.repeats, std::thread::hardware_concurrency());
    std::printf("| %-66s | %12s | %-10s |\n", "figure", "value", "target");
    std::printf("|%s|%s|%s|\n", std::string(68, '-').c_str(), std::string(14, '-').c_str(),
                std::string(12, '-').c_str());
    for (const Comparison& comparison : comparisons) PrintComparison(comparison);
    for (const auto& [products, peak_kb] : peaks) {
      Row("peak resident memory of tessaly-collect, " + std::to_string(products) + " products (MB)",
          Fixed(peak_kb / 1024.0, 1), "< 64, flat");
    }
    Row("start-up, tessaly-collect --help (ms, median of 20)",
        Fixed(Median(help_seconds) * 1000, 1), "");
    if (!options.app.empty()) {
      Row("start-up, tessaly to its shown window, offscreen (ms, median of 5)",
          app_seconds.empty() ? "not measured" : Fixed(Median(app_seconds) * 1000, 1), "");
    }
  }
  fs::remove_all(work, ignored);
  if (memory) fs::remove_all(*memory, ignored);
  return failures == 0 ? 0 : 1;
}
