#pragma once

#include <string>

#include "base/text.h"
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

// The four boxes as the record writes them, read now; with a fifth "1" when the run
// saves main videos, so that a product collected without its video is not skipped
// by a run that wants it. Without videos the record is as it always was.
std::string TickedBoxes(WindowOperations& window, const RunSettings& settings);

// Reads a box when the product's step for it is due, and keeps the answer for the
// product's record: the record says what was collected, even when the user changed
// a box during the run.
bool BoxTicked(RunState& state, CheckBox box);

// Whether the record says this product was collected completely with these boxes,
// as it stood when the run first read it, with the run's own lines.
bool CollectedBefore(RunState& state, const Text& productId, const std::string& boxes);

// When the run ends, however it ends: the lines that later ones of the same product
// and boxes supersede are dropped, so the record does not grow with every run that
// collects the same links again.
void TidyCompletedRecord(RunState& state);

// Counts a failure against a product of the run.
void CountProductFailure(RunState& state, int product, ProductFailure kind);

// The product's steps are done; once its pictures are settled too, a product without
// failures is recorded.
void ProductStepsDone(RunState& state, int product, const Text& productId);
// The product's page was the wall: the run ends with it, and the product list says so.
void ProductMetWall(RunState& state, int product, bool networkRefused = false);
// One of the product's pictures is settled.
void ProductPictureSettled(RunState& state, int product);
void ProductPictureQueued(RunState& state, int product);

}  // namespace tessaly
