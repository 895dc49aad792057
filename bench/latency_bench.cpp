// The collector against a marketplace that answers slowly, as the real one does
// from far away: the demo marketplace on loopback with every answer held back, so
// that waiting, not bandwidth or CPU, decides the time. The collector with its
// defaults is timed next to curl fetching every address in parallel (all addresses
// known up front, which the collector cannot have), and with one picture at a time
// next to curl fetching one address after another. Then the peak resident memory
// of the collector fetching very large pictures several at once.
// scripts/bench passes the programs' paths.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>

#include "bench_processes.h"

namespace {

using namespace tessaly::bench;

struct BenchOptions {
  std::string collector;
  std::string demo_server;
  std::string curl = "curl";
  int delay_ms = 50;
  int products = 20;
  int images = 16;  // per product
  int image_kb = 16;
  int repeats = 3;
  // The memory figure: a few products of very large pictures, answered at once.
  int memory_products = 2;
  int memory_images = 4;
  int memory_image_kb = 20 * 1024;
  int memory_jobs = 6;
  int parallel = 6;  // curl's --parallel-max
};

bool ParseArguments(int argc, char** argv, BenchOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--quick") {
      options.products = 5;
      options.repeats = 1;
      continue;
    }
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (name == "--collector") {
      options.collector = value;
    } else if (name == "--demo-server") {
      options.demo_server = value;
    } else if (name == "--curl") {
      options.curl = value;
    } else if (name == "--repeats") {
      options.repeats = std::max(1, std::atoi(value.c_str()));
    } else {
      return false;
    }
  }
  return !options.collector.empty() && !options.demo_server.empty();
}

void Row(const std::string& what, const std::string& value, const std::string& target) {
  std::printf("| %-72s | %16s | %-8s |\n", what.c_str(), value.c_str(), target.c_str());
}

// Whether the collector takes --jobs: a build from before the parallel downloads
// does not, and its rows are then left out instead of failing the benchmark.
bool TakesJobs(const std::string& collector, const fs::path& work) {
  const fs::path help = work / "help.txt";
  if (RunTimed({collector, "--help"}, help.string()).exit_code != 0) return false;
  return ReadWhole(help.string()).find("--jobs") != std::string::npos;
}

class Runs {
 public:
  Runs(const BenchOptions& options, const fs::path& work, const fs::path& output)
      : options_(options), work_(work), output_(output) {}

  int failures() const { return failures_; }

  Finished Collect(const std::vector<std::string>& links, std::vector<std::string> extra) {
    const fs::path run = output_ / "run";
    Clear(run);
    const std::string links_file = (work_ / "bench-links.txt").string();
    WriteWhole(links_file, Joined(links, links.size()));
    std::vector<std::string> command = {options_.collector, "--dir", run.string()};
    command.insert(command.end(), extra.begin(), extra.end());
    command.push_back(links_file);
    const fs::path log = work_ / "collect.log";
    const Finished finished = RunTimed(command, log.string());
    Check(finished, "tessaly-collect", log);
    Clear(run);
    return finished;
  }

  Finished Curl(const std::vector<std::string>& urls, const std::vector<std::string>& extra) {
    const fs::path into = output_ / "curl";
    Clear(into);
    const fs::path log = work_ / "curl.log";
    const Finished finished = RunTimed(
        CurlCommand(options_.curl, urls, work_ / "curl.config", into, extra), log.string());
    Check(finished, "curl", log);
    Clear(into);
    return finished;
  }

 private:
  static void Clear(const fs::path& folder) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder, ignored);
  }

  void Check(const Finished& finished, const char* what, const fs::path& log) {
    if (finished.exit_code == 0) return;
    std::fprintf(stderr, "latency_bench: %s ended with %d (see %s)\n", what, finished.exit_code,
                 log.c_str());
    ++failures_;
  }

  const BenchOptions& options_;
  fs::path work_;
  fs::path output_;
  int failures_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  BenchOptions options;
  if (!ParseArguments(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: latency_bench --collector PATH --demo-server PATH [--curl PATH]\n"
                 "                     [--repeats N] [--quick]\n");
    return 64;
  }
  signal(SIGPIPE, SIG_IGN);
  std::error_code ignored;
  const fs::path work = WorkFolder("tessaly-latency");
  const std::optional<fs::path> memory = MemoryFolder("tessaly-latency");
  const fs::path output = memory ? *memory : work;
  const bool jobs = TakesJobs(options.collector, work);
  Runs runs(options, work, output);

  std::vector<double> defaults_seconds;
  std::vector<double> one_job_seconds;
  std::vector<double> sequential_seconds;
  std::vector<double> parallel_seconds;
  std::size_t requests = 0;
  {
    DemoServer server(
        options.demo_server,
        {"--products", std::to_string(options.products), "--images", std::to_string(options.images),
         "--image-kb", std::to_string(options.image_kb), "--delay-ms",
         std::to_string(options.delay_ms)},
        work / "slow");
    if (!Started(server, "latency_bench")) return 1;
    const std::vector<std::string> links = server.Links();
    const std::vector<std::string> urls = server.Urls();
    requests = urls.size();

    // The first connections and the page cache, before anything is timed.
    runs.Collect({links.front()}, {});

    const std::vector<std::string> parallel = {"-Z", "--parallel-max",
                                               std::to_string(options.parallel)};
    for (int round = 0; round < options.repeats; ++round) {
      defaults_seconds.push_back(runs.Collect(links, {}).seconds);
      if (jobs) one_job_seconds.push_back(runs.Collect(links, {"--jobs", "1"}).seconds);
      sequential_seconds.push_back(runs.Curl(urls, {}).seconds);
      parallel_seconds.push_back(runs.Curl(urls, parallel).seconds);
    }
  }

  long peak_kb = 0;
  {
    DemoServer server(options.demo_server,
                      {"--products", std::to_string(options.memory_products), "--images",
                       std::to_string(options.memory_images), "--image-kb",
                       std::to_string(options.memory_image_kb)},
                      work / "large");
    if (!Started(server, "latency_bench")) return 1;
    std::vector<std::string> extra;
    if (jobs) extra = {"--jobs", std::to_string(options.memory_jobs)};
    peak_kb = runs.Collect(server.Links(), extra).peak_kb;
  }

  const double defaults = Median(defaults_seconds);
  const double one_job = Median(one_job_seconds);
  const double sequential = Median(sequential_seconds);
  const double parallel = Median(parallel_seconds);
  const std::string no_jobs = "n/a (no --jobs)";
  std::printf(
      "\nLatency benchmark: %d products x %d pictures of %d KB, every answer held %d ms,\n"
      "HTTPS on loopback (%zu requests: at least %.1f s one after another; median of %d "
      "rounds; %u cores)\n\n",
      options.products, options.images, options.image_kb, options.delay_ms, requests,
      requests * options.delay_ms / 1000.0, options.repeats, std::thread::hardware_concurrency());
  Row("figure", "value", "target");
  std::printf("|%s|%s|%s|\n", std::string(74, '-').c_str(), std::string(18, '-').c_str(),
              std::string(10, '-').c_str());
  Row("tessaly-collect, defaults (s)", Fixed(defaults, 2), "");
  Row("tessaly-collect --jobs 1 (s)", jobs ? Fixed(one_job, 2) : no_jobs, "");
  Row("curl, one address after another, one process: sequential floor (s)", Fixed(sequential, 2),
      "");
  Row("curl -Z --parallel-max " + std::to_string(options.parallel) + ", every address up front (s)",
      Fixed(parallel, 2), "");
  Row("ratio tessaly-collect defaults / curl -Z", Fixed(defaults / parallel, 2), "<= 1.25");
  Row("ratio tessaly-collect --jobs 1 / sequential floor",
      jobs ? Fixed(one_job / sequential, 2) : no_jobs, "<= 1.10");
  Row("peak resident memory, tessaly-collect " +
          (jobs ? "--jobs " + std::to_string(options.memory_jobs) : std::string("defaults")) +
          ", " + std::to_string(options.memory_products * options.memory_images) + " pictures of " +
          std::to_string(options.memory_image_kb / 1024) + " MB (MB)",
      Fixed(peak_kb / 1024.0, 1), "< 48");

  fs::remove_all(work, ignored);
  if (memory) fs::remove_all(*memory, ignored);
  return runs.failures() == 0 ? 0 : 1;
}
