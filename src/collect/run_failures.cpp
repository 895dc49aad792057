#include "collect/run_failures.h"

#include <string>

#include "collect/product_progress.h"
#include "text/text_primitives.h"

namespace tessaly {
namespace {

// The Content-Length of the answer's header block; -1 when it names none. The body
// is kept as it came off the wire, so the two count the same bytes.
long long AnnouncedLength(const Text& headers) {
  static const Text kName = "\r\nContent-Length:";
  const Text block = ConcatText("\r\n", headers);
  const int at = FindText(block, kName, 1, true);
  if (at < 0) return -1;
  const std::size_t from = static_cast<std::size_t>(at - 1) + kName.size();
  const Text digits = TrimSpaces(block.substr(from, block.find("\r\n", from) - from));
  if (digits.empty() || digits.size() > 15 ||
      digits.find_first_not_of("0123456789") != Text::npos) {
    return -1;
  }
  return std::stoll(digits);
}

}  // namespace

bool ReportPageFailure(RunState& state, PageFailure::Page page, const Text& address,
                       const Text& status, bool complete, const PageAnswer& answer) {
  // The status is an HTTP status code with its reason, or a numbered failure of
  // the request (700 and up): both read as a number from 400 up when the page did
  // not come.
  const bool failed = ToInteger(status) >= 400;
  if (!failed && complete) return false;
  PageFailure failure{page, address, state.Product.ProductId, status, !failed};
  // A stop ends the transfer as a broken connection would: it is told as what it is.
  if (state.Context.stop.Requested()) {
    CountProductFailure(state, state.Product.ProductIndex, ProductFailure::kStopped);
    failure.cutOff = false;
    failure.stopped = true;
    state.Ledger.failures.PageFailed(failure);
    state.Events.PageFailed(failure);
    return true;
  }
  CountProductFailure(state, state.Product.ProductIndex, ProductFailure::kPage);
  if (!answer.headers.empty()) {
    failure.received = static_cast<long long>(answer.body.size());
    failure.expected = AnnouncedLength(answer.headers);
  }
  state.Ledger.failures.PageFailed(failure);
  state.Events.PageFailed(failure);
  return true;
}

void ReportPageUntitled(RunState& state, const Text& address, const Text& keptPage) {
  CountProductFailure(state, state.Product.ProductIndex, ProductFailure::kUnread);
  state.Ledger.failures.PageUntitled(address, keptPage);
  state.Events.PageUntitled(address, keptPage);
}

void ReportLinkWithoutId(RunState& state, const Text& line) {
  state.Ledger.failures.LinkWithoutId(line);
  state.Events.LinkWithoutId(line);
}

void ReportShareLinkUnresolved(RunState& state, const Text& address) {
  state.Ledger.failures.ShareLinkUnresolved(address);
  state.Events.ShareLinkUnresolved(address);
}

void ReportPagePartUnread(RunState& state, UnreadPart what, const Text& address,
                          const Text& keptPage) {
  CountProductFailure(
      state, state.Product.ProductIndex,
      what == UnreadPart::kTooLarge ? ProductFailure::kTooLarge : ProductFailure::kNoMainPicture);
  state.Ledger.failures.PagePartUnread(what, address, keptPage);
  state.Events.PagePartUnread(what, address, keptPage);
}

void ReportPictureFailure(RunState& state, int product, const PictureFailure& failure) {
  CountProductFailure(state, product, ProductFailure::kPicture);
  state.Ledger.failures.PictureFailed(failure);
  state.Events.PictureFailed(failure);
}

void ReportNotWritten(RunState& state, int product, const Text& path, bool folder,
                      const std::error_code& why) {
  CountProductFailure(state, product, ProductFailure::kWrite);
  if (!state.Ledger.failures.NotWritten(path, folder, why).empty()) {
    state.Events.NotWritten(path, folder, why);
  }
}

}  // namespace tessaly
