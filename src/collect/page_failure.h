#pragma once

#include "collect/run_state.h"
#include "text/text.h"

namespace tessaly {

// Tells the window when a page request did not bring the whole page: `status` is
// the request's status out-value, `complete` its completeness out-value. Whether
// it told.
bool ReportPageFailure(RunState& state, const Text& address, const Text& status, bool complete);

}  // namespace tessaly
