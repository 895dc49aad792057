#include "collect/run_failures.h"

#include "collect/completed_products.h"
#include "text/text_primitives.h"

namespace tessaly {

bool ReportPageFailure(RunState& state, const Text& address, const Text& status, bool complete) {
  // The status is an HTTP status code with its reason, or a numbered failure of
  // the request (700 and up): both read as a number from 400 up when the page did
  // not come.
  const bool failed = ToInteger(status) >= 400;
  if (!failed && complete) return false;
  CountProductFailure(state, state.ProductIndex, ProductFailure::kPage);
  state.Failures.PageFailed(address, status, !failed);
  state.Window.PageFailed(address, status, !failed);
  return true;
}

void ReportPageUntitled(RunState& state, const Text& address, const Text& keptPage) {
  CountProductFailure(state, state.ProductIndex, ProductFailure::kUnread);
  state.Failures.PageUntitled(address, keptPage);
  state.Window.PageUntitled(address, keptPage);
}

void ReportPictureFailure(RunState& state, int product, const PictureFailure& failure) {
  CountProductFailure(state, product, ProductFailure::kPicture);
  state.Failures.PictureFailed(failure);
  state.Window.PictureFailed(failure);
}

void ReportNotWritten(RunState& state, int product, const Text& path, bool folder) {
  CountProductFailure(state, product, ProductFailure::kWrite);
  if (!state.Failures.NotWritten(path, folder).empty()) state.Window.NotWritten(path, folder);
}

}  // namespace tessaly
