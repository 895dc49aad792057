#pragma once

// What the end-to-end benchmarks share: programs started and timed as a user would
// start them, the demo marketplace in a process of its own, and curl fetching a
// list of addresses over the same connection seams as the collector.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tessaly::bench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Finished {
  int exit_code = -1;
  double seconds = 0;
  double cpu_seconds = 0;  // user and system time of the process alone
  long peak_kb = 0;        // ru_maxrss of the process alone
};

// Owns posix_spawn's file actions.
class SpawnActions {
 public:
  SpawnActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

inline pid_t Spawn(std::vector<std::string> arguments, const std::string& output,
                   int stderr_fd = -1, const std::string& folder = {}) {
  SpawnActions actions;
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(actions.get(), folder.c_str());
  posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(actions.get(), 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  if (stderr_fd >= 0) {
    posix_spawn_file_actions_adddup2(actions.get(), stderr_fd, 2);
  } else {
    posix_spawn_file_actions_adddup2(actions.get(), 1, 2);
  }
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = -1;
  if (posix_spawnp(&child, argv[0], actions.get(), nullptr, argv.data(), environ) != 0) return -1;
  return child;
}

// Runs to the end; the time covers the spawn, so it is what a user waits.
inline Finished RunTimed(const std::vector<std::string>& arguments, const std::string& output) {
  Finished finished;
  const auto start = Clock::now();
  const pid_t child = Spawn(arguments, output);
  if (child < 0) return finished;
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  finished.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  finished.peak_kb = usage.ru_maxrss;
  finished.cpu_seconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 +
                         usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
  if (WIFEXITED(status)) finished.exit_code = WEXITSTATUS(status);
  return finished;
}

inline std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

inline std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadWhole(path));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

inline void WriteWhole(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// "export NAME='value'" lines of the demo server's environment file.
inline bool ApplyExports(const std::string& path) {
  int applied = 0;
  for (const std::string& line : ReadLines(path)) {
    const std::size_t equals = line.find('=');
    if (line.rfind("export ", 0) != 0 || equals == std::string::npos) continue;
    std::string value = line.substr(equals + 1);
    if (value.size() >= 2 && value.front() == '\'') value = value.substr(1, value.size() - 2);
    setenv(line.substr(7, equals - 7).c_str(), value.c_str(), 1);
    ++applied;
  }
  return applied == 2;
}

// tessaly-demo-server with `arguments` (the catalogue's shape, its delay), writing
// its files into `folder`. Once it serves, this process's connection seams point
// at it, so that the programs started afterwards reach it.
class DemoServer {
 public:
  DemoServer(const std::string& program, std::vector<std::string> arguments,
             const fs::path& folder) {
    fs::create_directories(folder);
    env_file_ = (folder / "demo.env").string();
    links_file_ = (folder / "links.txt").string();
    urls_file_ = (folder / "urls.txt").string();
    log_file_ = (folder / "demo.log").string();
    arguments.insert(arguments.begin(), program);
    for (const std::string* file : {&env_file_, &links_file_, &urls_file_}) fs::remove(*file);
    arguments.insert(arguments.end(), {"--env-file", env_file_, "--links-file", links_file_,
                                       "--urls-file", urls_file_});
    pid_ = Spawn(arguments, log_file_);
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (pid_ > 0 && !fs::exists(env_file_) && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ready_ = pid_ > 0 && fs::exists(env_file_) && ApplyExports(env_file_);
  }
  ~DemoServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  DemoServer(const DemoServer&) = delete;
  DemoServer& operator=(const DemoServer&) = delete;

  bool ready() const { return ready_; }
  const std::string& log() const { return log_file_; }
  std::vector<std::string> Links() const { return ReadLines(links_file_); }
  std::vector<std::string> Urls() const { return ReadLines(urls_file_); }

 private:
  pid_t pid_ = -1;
  bool ready_ = false;
  std::string env_file_;
  std::string links_file_;
  std::string urls_file_;
  std::string log_file_;
};

// The addresses a collection of the first `products` products fetches, in order:
// the version text, then each product's page up to the next product's page.
inline std::vector<std::string> UrlsOfFirst(const std::vector<std::string>& urls, int products) {
  std::vector<std::string> chosen;
  int pages = 0;
  for (const std::string& url : urls) {
    if (url.find("/offer/") != std::string::npos && ++pages > products) break;
    chosen.push_back(url);
  }
  return chosen;
}

inline std::string Joined(const std::vector<std::string>& lines, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < std::min(count, lines.size()); ++i) text += lines[i] + "\n";
  return text;
}

// One curl process fetching every address into files in `into`, over the same
// connection seams as the collector; `options` go before the list (none: one
// address after another, over one reused connection per host).
inline std::vector<std::string> CurlCommand(const std::string& curl,
                                            const std::vector<std::string>& urls,
                                            const fs::path& config_file, const fs::path& into,
                                            const std::vector<std::string>& options = {}) {
  std::string config;
  for (std::size_t i = 0; i < urls.size(); ++i) {
    config +=
        "url = \"" + urls[i] + "\"\noutput = \"" + (into / std::to_string(i)).string() + "\"\n";
  }
  WriteWhole(config_file.string(), config);
  std::vector<std::string> command = {curl, "--silent", "--show-error", "--cacert",
                                      std::getenv("TESSALY_CA_FILE")};
  std::istringstream entries(std::getenv("TESSALY_CONNECT_TO"));
  for (std::string entry; std::getline(entries, entry, ',');) {
    command.push_back("--connect-to");
    command.push_back(entry);
  }
  command.insert(command.end(), options.begin(), options.end());
  command.push_back("--config");
  command.push_back(config_file.string());
  return command;
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

inline std::string Fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// A folder on a memory file system, where writing costs no disk, so that the
// figures show the fetching and the page work alone.
inline std::optional<fs::path> MemoryFolder(const std::string& name) {
  std::error_code error;
  const fs::path shm = "/dev/shm";
  if (!fs::is_directory(shm, error)) return std::nullopt;
  const fs::path folder = shm / (name + "-" + std::to_string(getpid()));
  if (!fs::create_directories(folder, error)) return std::nullopt;
  return folder;
}

// A fresh folder named after `name` and this process in the system's temporary
// folder.
inline fs::path WorkFolder(const std::string& name) {
  const fs::path folder = fs::temp_directory_path() / (name + "-" + std::to_string(getpid()));
  fs::create_directories(folder);
  return folder;
}

// Whether the server is up; when it is not, says so on standard error for `bench`.
inline bool Started(const DemoServer& server, const char* bench) {
  if (server.ready()) return true;
  std::fprintf(stderr, "%s: the demo server did not start (see %s)\n", bench, server.log().c_str());
  return false;
}

// The programs and rounds the end-to-end benchmarks take on their command line.
struct BenchPrograms {
  std::string collector;
  std::string demo_server;
  std::string app;  // empty: not measured (and refused where `takes_app` is false)
  std::string curl = "curl";
  int repeats = 3;
  bool quick = false;  // a short run, to check the benchmark itself
};

// "--collector PATH --demo-server PATH [--curl PATH] [--repeats N] [--quick]", and
// "--app PATH" where `takes_app`; false on anything else or a missing path. The
// paths are made absolute, since some programs are started in folders of their own.
inline bool ParseBenchArguments(int argc, char** argv, bool takes_app, BenchPrograms& programs) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--quick") {
      programs.quick = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (name == "--collector") {
      programs.collector = value;
    } else if (name == "--demo-server") {
      programs.demo_server = value;
    } else if (name == "--app" && takes_app) {
      programs.app = value;
    } else if (name == "--curl") {
      programs.curl = value;
    } else if (name == "--repeats") {
      programs.repeats = std::max(1, std::atoi(value.c_str()));
    } else {
      return false;
    }
  }
  if (programs.quick) programs.repeats = 1;
  for (std::string* program : {&programs.collector, &programs.demo_server, &programs.app}) {
    if (!program->empty()) *program = fs::absolute(*program).string();
  }
  return !programs.collector.empty() && !programs.demo_server.empty();
}

// Timed runs of the collector and of curl, each writing into a fresh folder below
// the root it is given, which is removed again afterwards. A run that does not end
// with 0 is told on standard error, its log named, and counted.
class TimedRuns {
 public:
  TimedRuns(const char* bench, const BenchPrograms& programs, const fs::path& work)
      : bench_(bench), programs_(programs), work_(work) {}

  int failures() const { return failures_; }

  // The collector over `links`, with `extra` options before the links file.
  Finished Collect(const std::vector<std::string>& links, const fs::path& root,
                   const std::vector<std::string>& extra = {}) {
    const fs::path run = root / "run";
    Clear(run);
    const std::string links_file = (work_ / "bench-links.txt").string();
    WriteWhole(links_file, Joined(links, links.size()));
    std::vector<std::string> command = {programs_.collector, "--dir", run.string()};
    command.insert(command.end(), extra.begin(), extra.end());
    command.push_back(links_file);
    const fs::path log = work_ / "collect.log";
    const Finished finished = RunTimed(command, log.string());
    Check(finished, "tessaly-collect", log);
    Clear(run);
    return finished;
  }

  // One curl process over `urls`; `extra` as CurlCommand takes them.
  Finished Curl(const std::vector<std::string>& urls, const fs::path& root,
                const std::vector<std::string>& extra = {}) {
    const fs::path into = root / "curl";
    Clear(into);
    const fs::path log = work_ / "curl.log";
    const Finished finished = RunTimed(
        CurlCommand(programs_.curl, urls, work_ / "curl.config", into, extra), log.string());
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
    std::fprintf(stderr, "%s: %s ended with %d (see %s)\n", bench_, what, finished.exit_code,
                 log.c_str());
    ++failures_;
  }

  const char* bench_;
  const BenchPrograms& programs_;
  fs::path work_;
  int failures_ = 0;
};

}  // namespace tessaly::bench
