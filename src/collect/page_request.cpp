#include "collect/page_request.h"

#include <chrono>

#include "base/stop_signal.h"
#include "http/connection_failure.h"
#include "http/http_request.h"
#include "http/retry_policy.h"
#include "text/text_primitives.h"

namespace tessaly {

Text RequestPage(RunState& state, const Text& address, Text* cookies, Text* status, bool* complete,
                 PageAnswer* answer, const Text& extraHeaders, int silentSeconds,
                 AddressFrom from) {
  const int tries = state.Settings.retries + 1;
  bool heardFromServer = false;
  // What the last try tells about the network, kept with its answer.
  const auto tell = [&](const TryOutcome& outcome) {
    if (answer == nullptr) return;
    answer->finalAddress = outcome.finalAddress;
    answer->answered = heardFromServer;
    answer->connectionFailed = FailedAtConnection(outcome);
    answer->silent = HeardNothing(outcome);
  };
  for (int attempt = 1;; ++attempt) {
    Text sent = cookies != nullptr ? *cookies : Text();
    // A try that fails early writes no body: none of an earlier try may be left.
    if (answer != nullptr) *answer = PageAnswer{};
    TryOutcome outcome;
    Text page =
        HttpRequest(address, {.cookies = cookies != nullptr ? &sent : nullptr,
                              .extraHeaders = extraHeaders,
                              .responseHeaders = answer != nullptr ? &answer->headers : nullptr,
                              .timeoutSeconds = silentSeconds,
                              .status = status,
                              .responseBytes = answer != nullptr ? &answer->body : nullptr,
                              .complete = complete,
                              .outcome = &outcome,
                              .engine = state.Engine,
                              .stop = &state.Context.stop,
                              .events = EventsOf(state.Window),
                              .bodyCap = state.Context.transfers.bodyCap,
                              .pageAddress = from == AddressFrom::kPage});
    heardFromServer = heardFromServer || ServerAnswered(outcome);
    const bool again = IsTransient(outcome) && attempt < tries &&
                       !(silentSeconds > 0 && HeardNothing(outcome)) &&
                       !state.Context.stop.Requested();
    if (!again) {
      if (cookies != nullptr) *cookies = sent;
      tell(outcome);
      const bool answered = outcome.chain.end == ChainEnd::kResponse && outcome.httpStatus < 400;
      if (attempt > 1 && answered) state.Window.RequestRecovered(address);
      return page;
    }
    state.Window.RequestRetried(address, DescribeFailure(outcome), attempt + 1, tries);
    if (!state.Context.stop.WaitFor(RetryWait(attempt + 1, outcome.retryAfter, state.Random))) {
      tell(outcome);
      return page;
    }
  }
}

Text ProductPageHeaders(const RunSettings& settings) {
  if (settings.userAgent.empty()) return {};
  return ConcatText("User-Agent: ", settings.userAgent);
}

void PaceProductPage(RunState& state) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point now = Clock::now();
  if (state.LastPageStart) {
    const auto wait = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(NextWaitSeconds(state.Settings, state.Random)));
    const Clock::time_point due = *state.LastPageStart + wait;
    if (due > now) state.Context.stop.WaitFor(due - now);
  }
  state.LastPageStart = Clock::now();
}

}  // namespace tessaly
