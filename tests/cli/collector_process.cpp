/*
 * Runs the collector as a child process and gathers what it printed and how it ended. RunCollector
 * writes `call.input` to a temporary file and spawns the collector with that file as standard
 * input and another temporary file as standard error. Standard output goes to a pseudo-terminal, a
 * pipe or a third temporary file. Until the child ends, the parent checks on it with `waitpid`,
 * drains the terminal or the pipe, sends `stop_signal` once `stop_when` holds, and kills the child
 * after the time-out. WindowsCollector and ShownPath read the environment so that paths can be
 * matched to what the Windows build prints.
 */
#include "collector_process.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_dir.h"

// Passed to posix_spawn so that the collector gets this process's environment, including any
// variables a test sets just before the call.
extern char** environ;

namespace tessaly::testing {
namespace {

// A hung collector must fail its test, not the whole test run.
constexpr auto kTimeOut = std::chrono::seconds(60);

// The collector starts with every signal at its default, as from a shell on a
// terminal, whatever this process ignores (the fixture servers ignore SIGPIPE).
class SpawnAttributes {
 public:
  // The set is applied only because the POSIX_SPAWN_SETSIGDEF flag is set; without the flag, the
  // child would inherit ignored signals.
  SpawnAttributes() {
    ::posix_spawnattr_init(&attributes_);
    sigset_t all;
    ::sigfillset(&all);
    ::posix_spawnattr_setsigdefault(&attributes_, &all);
    ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

// Owns the file actions for one spawn; copying is deleted so that they are destroyed exactly once.
class SpawnActions {
 public:
  SpawnActions() { ::posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// Reads what the terminal side or the pipe has for us: the bytes read, 0 when
// nothing came within `wait_ms`, -1 once the collector's side is closed.
int Drain(int from, std::string& out, int wait_ms) {
  pollfd ready{from, POLLIN, 0};
  // A time-out and a poll error both give 0, so the caller treats either one as a quiet moment.
  if (::poll(&ready, 1, wait_ms) <= 0) return 0;
  char buffer[4096];
  const ssize_t got = ::read(from, buffer, sizeof buffer);
  // Gives -1 when read returns 0 because the writer has gone, and also on a read error, which is
  // how a pseudo-terminal whose other side has closed reports it on Linux (EIO).
  if (got <= 0) return -1;
  out.append(buffer, static_cast<std::size_t>(got));
  return static_cast<int>(got);
}

// TESSALY_TEST_COLLECTOR names an executable run in place of the built collector
// (a wrapper that starts it another way, on another system); it gets the same
// arguments, input and environment.
std::string CollectorCommand() {
  const char* chosen = std::getenv("TESSALY_TEST_COLLECTOR");
  // An empty value counts as unset.
  return chosen != nullptr && *chosen != '\0' ? std::string(chosen)
                                              : std::string(TESSALY_COLLECT_BINARY);
}

}  // namespace

bool WindowsCollector() {
  const char* system = std::getenv("TESSALY_TEST_COLLECTOR_SYSTEM");
  return system != nullptr && std::string(system) == "windows";
}

std::string ShownPath(const std::string& path) {
  // Only absolute paths are changed. For example, "/tmp/a/b" becomes "Z:\tmp\a\b", while an empty
  // or relative path is returned as it is.
  if (!WindowsCollector() || path.empty() || path.front() != '/') return path;
  std::string shown = "Z:" + path;
  std::replace(shown.begin(), shown.end(), '/', '\\');
  return shown;
}

std::vector<std::string> CollectorResult::OutLines() const {
  std::vector<std::string> lines;
  std::istringstream stream(out);
  // getline drops each '\n', and a final newline adds no empty line. For example, "a\nb\n" gives
  // {"a","b"} and "a\n\nb" gives {"a","","b"}.
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

std::string CollectorResult::Shown() const {
  return "exit code " + std::to_string(exit_code) + "\n--- standard output ---\n" + out +
         "\n--- standard error ---\n" + err;
}

CollectorResult RunCollector(const CollectorCall& call) {
  TempDir io;
  const std::string input = io.Join("stdin");
  const std::string output = io.Join("stdout");
  const std::string errors = io.Join("stderr");
  // Written before the spawn, because the child opens the file by its path.
  WriteNativeFile(input, call.input);

  int master = -1;
  int slave = -1;
  // If the setup fails, the returned result has the defaults: exit code -1 and empty output.
  if (call.terminal && ::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return {};
  int pipe_ends[2] = {-1, -1};
  // O_CLOEXEC keeps both ends out of any other process spawned meanwhile. A stray copy of the
  // write end would keep the reader from ever seeing the end of output.
  if (call.out_lines_read > 0 && ::pipe2(pipe_ends, O_CLOEXEC) != 0) return {};
  // A reference into the array, so that setting it to -1 in the loop marks the read end as closed
  // for the cleanup after it.
  int& reader = pipe_ends[0];

  SpawnActions actions;
  ::posix_spawn_file_actions_addopen(actions.get(), 0, input.c_str(), O_RDONLY, 0);
  // The terminal case is checked first. The child's copies of both terminal ends, or both pipe
  // ends, are closed once fd 1 is a duplicate.
  if (call.terminal) {
    ::posix_spawn_file_actions_adddup2(actions.get(), slave, 1);
    ::posix_spawn_file_actions_addclose(actions.get(), master);
    ::posix_spawn_file_actions_addclose(actions.get(), slave);
  } else if (reader >= 0) {
    ::posix_spawn_file_actions_adddup2(actions.get(), pipe_ends[1], 1);
    ::posix_spawn_file_actions_addclose(actions.get(), pipe_ends[0]);
    ::posix_spawn_file_actions_addclose(actions.get(), pipe_ends[1]);
  } else {
    ::posix_spawn_file_actions_addopen(actions.get(), 1, output.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  ::posix_spawn_file_actions_addopen(actions.get(), 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
  if (!call.working_directory.empty()) {
    ::posix_spawn_file_actions_addchdir_np(actions.get(), call.working_directory.c_str());
  }

  std::vector<std::string> arguments{CollectorCommand()};
  arguments.insert(arguments.end(), call.arguments.begin(), call.arguments.end());
  std::vector<char*> argv;
  // These pointers point into `arguments`, which must outlive the posix_spawn call. argv[0] is the
  // path that gets executed, with no PATH search.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  CollectorResult result;
  pid_t child = -1;
  const SpawnAttributes attributes;
  const int spawned =
      ::posix_spawn(&child, argv[0], actions.get(), attributes.get(), argv.data(), environ);
  // The parent drops its copies of the child's ends; while the parent holds the write end, the
  // pipe never reports its end.
  if (slave >= 0) ::close(slave);
  if (pipe_ends[1] >= 0) ::close(pipe_ends[1]);
  if (spawned != 0) {
    if (master >= 0) ::close(master);
    if (reader >= 0) ::close(reader);
    return result;
  }

  const auto deadline = std::chrono::steady_clock::now() + kTimeOut;
  int status = 0;
  bool signalled = false;
  for (;;) {
    // WNOHANG returns at once, so the loop can go on polling output and the stop condition.
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) break;
    // `stop_when` is asked only until it first holds, so the signal is sent once.
    if (!signalled && call.stop_when && call.stop_when()) {
      ::kill(child, call.stop_signal);
      signalled = true;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      break;
    }
    if (master >= 0) {
      // Draining keeps the terminal buffer from filling and blocking the child; the 10 ms wait
      // also paces the loop.
      Drain(master, result.out, 10);
    } else if (reader >= 0) {
      const bool ended = Drain(reader, result.out, 10) < 0;
      // For example, with `out_lines_read` = 1, the read end closes after the first '\n'. The
      // collector's later writes then fail, with SIGPIPE at its default action, and `reader_gone`
      // runs while the collector may still be running.
      if (ended || std::count(result.out.begin(), result.out.end(), '\n') >= call.out_lines_read) {
        ::close(reader);
        reader = -1;
        if (call.reader_gone) call.reader_gone();
      }
    } else {
      ::usleep(5000);
    }
  }
  if (master >= 0) {
    // Reads until a 100 ms wait brings nothing or the terminal reports its end.
    while (Drain(master, result.out, 100) > 0) {
    }
    ::close(master);
  } else if (call.out_lines_read > 0) {
    if (reader >= 0) ::close(reader);
    // What came with the last line read, beyond it, was never read as a line.
    std::size_t end = 0;
    // For example, with `out_lines_read` = 1 and out "a\nb\nc", `end` becomes 2 and out is cut to
    // "a\n". If fewer lines came, as with "a" for 2 lines, `end` is npos and nothing is cut.
    for (int line = 0; line < call.out_lines_read && end != std::string::npos; ++line) {
      end = result.out.find('\n', end);
      if (end != std::string::npos) ++end;
    }
    if (end != std::string::npos) result.out.resize(end);
  } else {
    result.out = ReadNativeFile(output);
  }
  result.err = ReadNativeFile(errors);
  // Set only on a normal exit; death by a signal leaves -1.
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  return result;
}

}  // namespace tessaly::testing
