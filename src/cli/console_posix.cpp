#include <atomic>
#include <cerrno>
#include <string_view>

#include <unistd.h>

#include "cli/console.h"

namespace tessaly::cli {
namespace {

// Set once the reader of standard output or standard error has gone away: a pipe
// closed behind `| head -1` (EPIPE) or a terminal that hung up (EIO). The run's
// files are what matters; nothing more is written where nobody reads.
std::atomic<bool> out_gone{false};
std::atomic<bool> errors_gone{false};

std::atomic<bool>* GoneFlagOf(std::FILE* stream) {
  if (stream == stdout) return &out_gone;
  if (stream == stderr) return &errors_gone;
  return nullptr;
}

}  // namespace

void InitializeConsole() {}

bool IsTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

bool ShowsEscapes(std::FILE* stream, std::string_view terminalType) {
  return IsTerminal(stream) && terminalType != "dumb";
}

// Flushed at once, so a failed write shows here and leaves nothing buffered that
// the program's exit would try again.
void WriteText(std::FILE* stream, std::string_view text) {
  std::atomic<bool>* gone = GoneFlagOf(stream);
  if (gone != nullptr && gone->load()) return;
  if (std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0) {
    return;
  }
  if (gone != nullptr && (errno == EPIPE || errno == EIO)) gone->store(true);
  std::clearerr(stream);
}

const char* EndOfInputKey() { return "Ctrl-D"; }

std::filesystem::path PathFromUtf8(const std::string& utf8) { return utf8; }

std::string Utf8FromPath(const std::filesystem::path& path) { return path.string(); }

char PathSeparator() { return '/'; }

}  // namespace tessaly::cli
