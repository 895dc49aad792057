#pragma once

#include <string>

#include "base/text.h"
#include "collect/run_request.h"
#include "collect/run_settings.h"
#include "collect/run_state.h"

// How far each product of the run has come: its failures, its pictures still on
// their way, the boxes it was collected with. When a product is through, the run
// tells so (RunObserver::ProductFinished) and forgets it.
namespace tessaly {

// The four boxes as the record writes them, read now; with a fifth "1" when the run
// saves main videos, so that a product collected without its video is not skipped
// by a run that wants it. Without videos the record is as it always was.
std::string TickedBoxes(const RunRequest& request, const RunSettings& settings);

// Reads a box when the product's step for it is due, and keeps the answer for the
// product's record: the record says what was collected, even when the user changed
// a box during the run.
bool BoxTicked(RunState& state, CheckBox box);

// Counts a failure against a product of the run.
void CountProductFailure(RunState& state, int product, ProductFailure kind);

// The product's steps are done; once its pictures are settled too, it is finished.
void ProductStepsDone(RunState& state, int product, const Text& productId);
// The product's page was the wall: the run ends with it, and the product list says so.
void ProductMetWall(RunState& state, int product, bool networkRefused = false);
// One of the product's pictures is settled.
void ProductPictureSettled(RunState& state, int product);
void ProductPictureQueued(RunState& state, int product);

}  // namespace tessaly
