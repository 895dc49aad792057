#pragma once

#include "base/text.h"
#include "collect/run_state.h"

namespace tessaly {

// The product id a share link of the marketplace's phone app leads to; empty when
// it leads to none. The link is asked without cookies (it is the seller's to share,
// not their session's), its redirects followed by hand, ten at most and only to the
// marketplace's own hosts.
Text SharedProduct(RunState& state, const Text& shareAddress);

}  // namespace tessaly
