#include "collect/page_failure.h"

#include "collect/completed_products.h"
#include "text/text_primitives.h"

namespace tessaly {

bool ReportPageFailure(RunState& state, const Text& address, const Text& status, bool complete) {
  // The status is an HTTP status code with its reason, or a numbered failure of
  // the request (700 and up): both read as a number from 400 up when the page did
  // not come.
  const bool failed = ToInteger(status) >= 400;
  if (!failed && complete) return false;
  state.Failures.PageFailed(address, status, !failed);
  CountProductFailure(state, state.ProductIndex);
  state.Window.PageFailed(address, status, !failed);
  return true;
}

}  // namespace tessaly
