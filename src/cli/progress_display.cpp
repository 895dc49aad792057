#include "cli/progress_display.h"

#include "base/control_characters.h"
#include "base/language.h"
#include "cli/console.h"

namespace tessaly::cli {
namespace {

// Redrawing for every image would flood a slow terminal (a remote session) on a
// fast network; a few frames a second are enough to see it move.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

std::string SavedCount(int images) {
  const std::string count = std::to_string(images);
  if (ChineseUser()) return "（已保存 " + count + " 张图片）";
  return "(" + count + (images == 1 ? " image saved)" : " images saved)");
}

// The wide ranges of East Asian scripts and forms, coarsely: what a terminal draws
// two columns wide among the characters a run shows.
bool Wide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

std::size_t TerminalColumns(std::string_view utf8) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    columns += Wide(c) ? 2 : 1;
    i += length;
  }
  return columns;
}

ProgressDisplay::ProgressDisplay(std::FILE* out, std::FILE* notes, bool updating, bool escapes)
    : out_(out), notes_(notes), updating_(updating), escapes_(escapes) {}

ProgressDisplay::~ProgressDisplay() { EndLine(); }

// Statuses and notes carry texts of the page (titles, addresses): none of their
// bytes may reach the terminal as an escape sequence, a carriage return or a bell.
void ProgressDisplay::Status(const std::string& shown, bool progress) {
  const std::string text = PrintableUtf8(shown);
  if (updating_ && progress) {
    progress_text_ = text;
    Redraw();
    return;
  }
  EndLine();
  // A milestone ends the products' progress; nothing brings that line back after it.
  progress_text_.clear();
  WriteText(out_, text + "\n");
  std::fflush(out_);
}

void ProgressDisplay::ImageSaved() {
  ++images_saved_;
  if (!updating_ || progress_text_.empty()) return;
  // A note ended the line: the progress comes back below it with the new count, so
  // the last progress a seller sees is never behind.
  if (!line_open_ || std::chrono::steady_clock::now() - last_redraw_ >= kRedrawInterval) Redraw();
}

void ProgressDisplay::Note(const std::string& text) {
  EndLine();
  std::fflush(out_);
  WriteText(notes_, PrintableUtf8(text) + "\n");
  std::fflush(notes_);
}

void ProgressDisplay::EndLine() {
  if (!line_open_) return;
  // The last frame may have been skipped; the line that stays shows the final count.
  Redraw();
  WriteText(out_, "\n");
  std::fflush(out_);
  line_open_ = false;
  drawn_width_ = 0;
}

void ProgressDisplay::Redraw() {
  const std::string frame = progress_text_ + "  " + SavedCount(images_saved_);
  const std::size_t width = TerminalColumns(frame);
  // "\r" back to the line's start, then "ESC [ K" erases what a longer frame left
  // behind; a terminal without escapes gets blanks over it instead.
  if (escapes_) {
    WriteText(out_, "\r\x1b[K" + frame);
  } else {
    WriteText(out_,
              "\r" + frame + std::string(drawn_width_ > width ? drawn_width_ - width : 0, ' '));
  }
  drawn_width_ = width;
  std::fflush(out_);
  line_open_ = true;
  last_redraw_ = std::chrono::steady_clock::now();
}

}  // namespace tessaly::cli
