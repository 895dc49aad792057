#pragma once

#include "collect/run_state.h"
#include "text/text.h"

namespace tessaly {

// A GET of a page (a product page, a description document) with HttpRequest, tried
// again after a transient failure as the run's settings allow, waiting between the
// tries; every retry and a recovery are told to the window. The out-values are those
// of the last try. `cookies` == nullptr sends none; otherwise every try carries the
// same value (the merged one comes back from the last).
Text RequestPage(RunState& state, const Text& address, Text* cookies, Text* status, bool* complete);

// Waits until a product page request may start: at least the run's `wait` after the
// start of the one before (a random time when it is a range). Returns at once for the
// run's first page, and as soon as a stop is requested.
void PaceProductPage(RunState& state);

}  // namespace tessaly
