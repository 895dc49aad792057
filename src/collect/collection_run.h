#pragma once

#include <optional>

#include "collect/run_context.h"
#include "collect/run_settings.h"
#include "collect/window_operations.h"

namespace tessaly {

// How a run ended; the window shows it through the status texts, the headless
// collector turns it into its exit code.
enum class RunEnd {
  kFinished,      // "下载完毕,点击查看！"
  kNoProductId,   // "未检测到宝贝ID"
  kVersionGate,   // "网络似乎有问题！" or a newer version: the gate, or no network at all
  kAntiScraping,  // "遇到防采集，请更新cookies"
  kStopped,       // stopped on request (the context's stop): the window closed, a signal came
};

// One pass over every product ID of the link box, on the calling thread; it ends
// soon after the context's stop is requested. The front ends start it through
// RunWorker. Without `settings` (the app) the run reads the run directory's settings
// file itself. `context` and `window` must outlive the run.
RunEnd CollectionRun(RunContext& context, WindowOperations& window,
                     const std::optional<RunSettings>& settings = std::nullopt);

}  // namespace tessaly
