#include "collect/page_request.h"

#include <chrono>

#include "http/http_request.h"
#include "http/retry_policy.h"
#include "text/stop_signal.h"

namespace tessaly {

Text RequestPage(RunState& state, const Text& address, Text* cookies, Text* status,
                 bool* complete) {
  const int tries = state.Settings.retries + 1;
  for (int attempt = 1;; ++attempt) {
    Text sent = cookies != nullptr ? *cookies : Text();
    TryOutcome outcome;
    Text page = HttpRequest(address, {.cookies = cookies != nullptr ? &sent : nullptr,
                                      .status = status,
                                      .complete = complete,
                                      .outcome = &outcome});
    const bool again = IsTransient(outcome) && attempt < tries && !RunStopSignal().Requested();
    if (!again) {
      if (cookies != nullptr) *cookies = sent;
      const bool answered = outcome.chain.end == ChainEnd::kResponse && outcome.httpStatus < 400;
      if (attempt > 1 && answered) state.Window.RequestRecovered(address);
      return page;
    }
    state.Window.RequestRetried(address, DescribeFailure(outcome), attempt + 1, tries);
    if (!RunStopSignal().WaitFor(RetryWait(attempt + 1, outcome.retryAfter, state.Random))) {
      return page;
    }
  }
}

void PaceProductPage(RunState& state) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point now = Clock::now();
  if (state.LastPageStart) {
    const auto wait = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(NextWaitSeconds(state.Settings, state.Random)));
    const Clock::time_point due = *state.LastPageStart + wait;
    if (due > now) RunStopSignal().WaitFor(due - now);
  }
  state.LastPageStart = Clock::now();
}

}  // namespace tessaly
