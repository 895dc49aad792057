/*
 * Fetches pages with retries and spaces out product page requests. RequestPage calls HttpRequest
 * once per try, clears and refills the caller's out-values from each try, and uses the try's
 * outcome to decide whether to wait and go again. The tell lambda copies the last try's network
 * verdict into the answer. PaceProductPage keeps the previous product page's start time in the run
 * state, so the spacing holds only if it is called before each product page request.
 */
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
  // One first try plus the configured retries: with retries = 2 there are 3 tries, and attempt
  // runs 1, 2, 3.
  const int tries = state.Settings.retries + 1;
  // This flag is OR-ed over all tries, so answer->answered is true when any try, not only the
  // last, reached a server.
  bool heardFromServer = false;
  // What the last try tells about the network, kept with its answer.
  const auto tell = [&](const TryOutcome& outcome) {
    // With no answer given, nothing is recorded.
    if (answer == nullptr) return;
    answer->finalAddress = outcome.finalAddress;
    answer->answered = heardFromServer;
    answer->connectionFailed = FailedAtConnection(outcome);
    answer->silent = HeardNothing(outcome);
  };
  for (int attempt = 1;; ++attempt) {
    // A try that fails early writes no body: none of an earlier try may be left.
    if (answer != nullptr) *answer = PageAnswer{};
    Response response = HttpRequest(address, {.cookies = cookies,
                                              .extraHeaders = extraHeaders,
                                              .timeoutSeconds = silentSeconds,
                                              .engine = state.Pictures.engine,
                                              .stop = &state.Context.stop,
                                              .events = state.Pump,
                                              .bodyCap = state.Context.transfers.bodyCap,
                                              .pageAddress = from == AddressFrom::kPage,
                                              .seams = state.Context.transfers.seams});
    if (status != nullptr) *status = StatusText(response);
    if (response.answered) {
      if (complete != nullptr) *complete = response.complete;
      if (answer != nullptr) {
        answer->headers = response.headers;
        answer->body = std::move(response.body);
      }
    }
    const TryOutcome outcome = response.outcome.value_or(TryOutcome{});
    Text page = std::move(response.text);
    heardFromServer = heardFromServer || ServerAnswered(outcome);
    // A try is repeated only when its failure is transient, tries remain, it was not a silent try
    // that timed out, and no stop is asked. With tries = 3, attempt 3 is never repeated.
    const bool again = IsTransient(outcome) && attempt < tries &&
                       !(silentSeconds > 0 && HeardNothing(outcome)) &&
                       !state.Context.stop.Requested();
    if (!again) {
      // Cookies are replaced only from a try that answered, so a failed last try leaves the value
      // that was sent.
      if (cookies != nullptr && response.answered) *cookies = response.cookies;
      tell(outcome);
      // A recovery is told only after a retry, and only when the redirect chain ended in a
      // response with status below 400.
      const bool answered = outcome.chain.end == ChainEnd::kResponse && outcome.httpStatus < 400;
      if (attempt > 1 && answered) state.Events.RequestRecovered(address);
      return page;
    }
    // attempt + 1 is the coming try's number; after attempt 1 of 3 the window sees try 2 of 3.
    state.Events.RequestRetried(address, DescribeFailure(outcome), attempt + 1, tries);
    // When WaitFor returns false, the loop ends with the last try's page and outcome, and no
    // further try is made.
    if (!state.Context.stop.WaitFor(RetryWait(attempt + 1, outcome.retryAfter,
                                              state.Context.transfers.retryUnitMs,
                                              state.Pages.random))) {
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
  // On the first product page lastStart is empty, so nothing is waited for.
  if (state.Pages.lastStart) {
    // The fractional seconds become steady_clock ticks, so a 1.5 s wait stays 1.5 s rather than
    // being cut to whole seconds.
    const auto wait = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(NextWaitSeconds(state.Settings, state.Pages.random)));
    const Clock::time_point due = *state.Pages.lastStart + wait;
    if (due > now) state.Context.stop.WaitFor(due - now);
  }
  // The time is read again after the wait, so the next interval counts from the real start of this
  // request.
  state.Pages.lastStart = Clock::now();
}

}  // namespace tessaly
