#pragma once

#include <ctime>
#include <set>
#include <string>

#include "base/text.h"
#include "collect/run_observer.h"
#include "collect/run_state.h"

namespace tessaly {

// What a run that resumes may skip: "采集记录.txt" in the category folder, one line a
// product collected completely (every page and picture arrived, every file written):
// its ID, the boxes ticked ("1" or "0" for 主图, SKU图, 描述图, 宝贝信息) and the time,
// tab-separated. Every run keeps it, so a run cut short by the wall can be resumed
// even when it was not itself resuming. A run reads it once and adds a line for
// each such product at the end (appended_file.h), so that runs into the same
// category at the same time keep each other's lines and a long record costs no
// more per product than a short one.
Text CompletedRecordPath(const RunState& state);

// The record as the run knows it: read once, when first wanted, and added to as
// each product comes out complete; tidied when the run ends.
class CompletedRecord : public RunObserver {
 public:
  explicit CompletedRecord(RunState& state) : state_(state) {}

  // Whether the record says this product was collected completely with these
  // boxes, as it stood when the run first read it, with the run's own lines.
  bool CollectedBefore(const Text& productId, const std::string& boxes);

  // A product without failures gets its line.
  void ProductFinished(const ProductProgress& progress) override;
  // The lines that later ones of the same product and boxes supersede are dropped,
  // so the record does not grow with every run that collects the same links again.
  void RunEnding(std::time_t started) override;

 private:
  void Read();

  RunState& state_;
  bool read_ = false;
  // "<id>\t<boxes>\t" of each line (UTF-8): what it held and what the run added.
  std::set<std::string> products_;
  // A line gives way to a later one of the same product and boxes; the record is
  // rewritten without it when the run ends.
  bool superseded_ = false;
  // The record may end in part of a line (a write cut short, a hand edit): the next
  // line begins on a line of its own.
  bool line_break_due_ = false;
  bool failure_told_ = false;  // a record that cannot be written is told once a run
};

}  // namespace tessaly
