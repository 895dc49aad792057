#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace tessaly::cli {

// The run's status texts on standard output. On a terminal the per-product
// progress texts share one line that is redrawn in place, with the count of
// images saved so far in the user's language; elsewhere (a pipe, a file) every
// status is a plain line of its own, so scripts can read them. Notes for the user
// go to standard error.
class ProgressDisplay {
 public:
  // `escapes`: the terminal shows escape sequences (rather than printing them), so
  // a redrawn line can erase what a longer one left; without them the line is
  // redrawn after a plain "\r" and blanked out to the longer one's width.
  ProgressDisplay(std::FILE* out, std::FILE* notes, bool updating, bool escapes);
  ~ProgressDisplay();
  ProgressDisplay(const ProgressDisplay&) = delete;
  ProgressDisplay& operator=(const ProgressDisplay&) = delete;

  // `progress`: one of the run's "product M of N" texts.
  void Status(const std::string& text, bool progress);
  void ImageSaved();
  void Note(const std::string& text);
  // Ends a line being redrawn, so that what follows starts on a fresh line.
  void EndLine();

 private:
  void Redraw();

  std::FILE* out_;
  std::FILE* notes_;
  bool updating_;
  bool escapes_;
  bool line_open_ = false;
  std::size_t drawn_width_ = 0;  // in terminal columns, of the frame on the line now
  std::string progress_text_;
  int images_saved_ = 0;
  std::chrono::steady_clock::time_point last_redraw_{};
};

// The columns a UTF-8 text takes on a terminal: two for a wide (CJK, full-width)
// character, one for any other.
std::size_t TerminalColumns(std::string_view utf8);

}  // namespace tessaly::cli
