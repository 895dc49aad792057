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
  BenchPrograms programs;
  int products = 100;  // the timed run
  int images = 10;     // per product
  int image_kb = 200;
  int page_kb = 300;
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
  if (!ParseBenchArguments(argc, argv, true, options.programs)) {
    std::fprintf(stderr,
                 "usage: collect_bench --collector PATH --demo-server PATH [--app PATH]\n"
                 "                     [--curl PATH] [--repeats N] [--quick]\n");
    return 64;
  }
  if (options.programs.quick) {
    options.products = 20;
    options.memory_products = {10, 20};
  }
  signal(SIGPIPE, SIG_IGN);
  std::error_code ignored;
  const fs::path work = WorkFolder("tessaly-bench");
  const std::optional<fs::path> memory = MemoryFolder("tessaly-bench");

  const int largest =
      *std::max_element(options.memory_products.begin(), options.memory_products.end());
  TimedRuns runs("collect_bench", options.programs, work);
  {
    DemoServer server(
        options.programs.demo_server,
        {"--products", std::to_string(std::max(largest, options.products)), "--images",
         std::to_string(options.images), "--image-kb", std::to_string(options.image_kb),
         "--page-kb", std::to_string(options.page_kb)},
        work);
    if (!Started(server, "collect_bench")) return 1;
    const std::vector<std::string> links = server.Links();
    const std::vector<std::string> urls = server.Urls();

    auto collect = [&](int products, const fs::path& root) {
      const auto first = links.begin() + std::min<std::ptrdiff_t>(products, std::ssize(links));
      return runs.Collect({links.begin(), first}, root);
    };

    // Warm the page cache and the server once before timing.
    collect(std::min(5, options.products), work);

    std::vector<Comparison> comparisons = {{"on disk"}};
    if (memory) comparisons.push_back({"in memory (tmpfs)"});
    long peak_at_timed = 0;
    for (int round = 0; round < options.programs.repeats; ++round) {
      for (Comparison& comparison : comparisons) {
        const fs::path root = comparison.where == "on disk" ? work : *memory;
        const Finished collector = collect(options.products, root);
        comparison.collector_seconds.push_back(collector.seconds);
        comparison.collector_cpu.push_back(collector.cpu_seconds);
        peak_at_timed = std::max(peak_at_timed, collector.peak_kb);
        const Finished curl = runs.Curl(UrlsOfFirst(urls, options.products), root);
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
          RunTimed({options.programs.collector, "--help"}, (work / "help.log").string()).seconds);
    }
    std::vector<double> app_seconds;
    if (!options.programs.app.empty()) {
      const fs::path folder = work / "app";
      fs::create_directories(folder);
      for (int i = 0; i < 5; ++i) {
        if (const auto seconds = AppStartSeconds(options.programs.app, folder)) {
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
        options.programs.repeats, std::thread::hardware_concurrency());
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
    if (!options.programs.app.empty()) {
      Row("start-up, tessaly to its shown window, offscreen (ms, median of 5)",
          app_seconds.empty() ? "not measured" : Fixed(Median(app_seconds) * 1000, 1), "");
    }
  }
  fs::remove_all(work, ignored);
  if (memory) fs::remove_all(*memory, ignored);
  return runs.failures() == 0 ? 0 : 1;
}
