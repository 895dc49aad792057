#pragma once

#include "base/text.h"
#include "collect/run_state.h"

namespace tessaly {

// "未识别页面" in the run directory, beside the run's log.
Text UnreadPageFolder(const Text& runDirectory);

// Keeps the bytes of a product page that no reader understood, exactly as they
// came, as UnreadPageFolder/<product id>.html, so that a new layout can be looked
// at and read. The path, or the empty text when it could not be written (which is
// then told as any file the run could not write).
Text KeepUnreadPage(RunState& state, const Bytes& page);

}  // namespace tessaly
