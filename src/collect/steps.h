#pragma once

#include "collect/run_state.h"

// The steps of one collection run, in the order the run calls them.
namespace tessaly {

// True when the run may go on.
bool VersionGate(RunState& state);
// True when the run may go on; false after the anti-scraping wall, or when the
// first product pages found no network (NetworkDown).
bool ProductStep(RunState& state);
// Each acts only when its check box is ticked and always lets the run go on.
void MainImageStep(RunState& state);
void DescriptionImageStep(RunState& state);
void SkuImageStep(RunState& state);
// Saves the product's main video when the settings ask for it and the page names one.
void VideoStep(RunState& state);

}  // namespace tessaly
