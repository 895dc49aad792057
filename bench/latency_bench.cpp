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
  BenchPrograms programs;
  int delay_ms = 50;
  int products = 20;
  int images = 16;  // per product
  int image_kb = 16;
  // The memory figure: a few products of very large pictures, answered at once.
  int memory_products = 2;
  int memory_images = 4;
  int memory_image_kb = 20 * 1024;
  int memory_jobs = 6;
  int parallel = 6;  // curl's --parallel-max
};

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

}  // namespace

int main(int argc, char** argv) {
  BenchOptions options;
  if (!ParseBenchArguments(argc, argv, false, options.programs)) {
    std::fprintf(stderr,
                 "usage: latency_bench --collector PATH --demo-server PATH [--curl PATH]\n"
                 "                     [--repeats N] [--quick]\n");
    return 64;
  }
  if (options.programs.quick) options.products = 5;
  signal(SIGPIPE, SIG_IGN);
  std::error_code ignored;
  const fs::path work = WorkFolder("tessaly-latency");
  const std::optional<fs::path> memory = MemoryFolder("tessaly-latency");
  const fs::path output = memory ? *memory : work;
  const bool jobs = TakesJobs(options.programs.collector, work);
  TimedRuns runs("latency_bench", options.programs, work);

  std::vector<double> defaults_seconds;
  std::vector<double> one_job_seconds;
  std::vector<double> sequential_seconds;
  std::vector<double> parallel_seconds;
  std::size_t requests = 0;
  {
    DemoServer server(
        options.programs.demo_server,
        {"--products", std::to_string(options.products), "--images", std::to_string(options.images),
         "--image-kb", std::to_string(options.image_kb), "--delay-ms",
         std::to_string(options.delay_ms)},
        work / "slow");
    if (!Started(server, "latency_bench")) return 1;
    const std::vector<std::string> links = server.Links();
    const std::vector<std::string> urls = server.Urls();
    requests = urls.size();

    // The first connections and the page cache, before anything is timed.
    runs.Collect({links.front()}, output);

    const std::vector<std::string> parallel = {"-Z", "--parallel-max",
                                               std::to_string(options.parallel)};
    for (int round = 0; round < options.programs.repeats; ++round) {
      defaults_seconds.push_back(runs.Collect(links, output).seconds);
      if (jobs) one_job_seconds.push_back(runs.Collect(links, output, {"--jobs", "1"}).seconds);
      sequential_seconds.push_back(runs.Curl(urls, output).seconds);
      parallel_seconds.push_back(runs.Curl(urls, output, parallel).seconds);
    }
  }

  long peak_kb = 0;
  {
    DemoServer server(options.programs.demo_server,
                      {"--products", std::to_string(options.memory_products), "--images",
                       std::to_string(options.memory_images), "--image-kb",
                       std::to_string(options.memory_image_kb)},
                      work / "large");
    if (!Started(server, "latency_bench")) return 1;
    std::vector<std::string> extra;
    if (jobs) extra = {"--jobs", std::to_string(options.memory_jobs)};
    peak_kb = runs.Collect(server.Links(), output, extra).peak_kb;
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
      requests * options.delay_ms / 1000.0, options.programs.repeats,
      std::thread::hardware_concurrency());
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
