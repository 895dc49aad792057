#include "collect/picture_queue.h"

#include "base/file_primitives.h"
#include "collect/picture_check.h"
#include "collect/product_progress.h"
#include "collect/run_failures.h"

namespace tessaly {
namespace {

using What = PictureFailure::What;
using Outcome = PictureFailure::Outcome;

bool IsSuccess(int httpStatus) { return httpStatus >= 200 && httpStatus <= 299; }

bool HoldsPicture(const Text& path) { return FileLength(path) > 0; }

// Whether the file at `path` is better than what has just arrived for `address`.
bool WorthKeeping(const RunState& state, const Text& address, const Text& path) {
  const auto written = state.Pictures.written.find(path);
  if (written == state.Pictures.written.end()) return HoldsPicture(path);
  // The same link pasted twice, or two products sharing a picture.
  return written->second == address && HoldsPicture(path);
}

}  // namespace

std::unique_ptr<TransferEngine> NewRunEngine(RunState& state) {
  RunContext& context = state.Context;
  return std::make_unique<TransferEngine>(state.Settings.jobs, state.Settings.retries, context.stop,
                                          context.transfers, &context.files);
}

void QueuePicture(RunState& state, const Text& address, const Text& path) {
  state.Pictures.pending.push_back({state.Pictures.engine->SubmitPicture(address, path), address,
                                    path, state.Product.ProductIndex});
  ProductPictureQueued(state, state.Product.ProductIndex);
}

void SettlePictures(RunState& state, int lastProduct, bool arrivedOnly) {
  while (
      !state.Pictures.pending.empty() && state.Pictures.pending.front().product <= lastProduct &&
      (!arrivedOnly || state.Pictures.engine->PictureDone(state.Pictures.pending.front().ticket))) {
    const PendingPicture pending = state.Pictures.pending.front();
    state.Pictures.pending.pop_front();
    PictureDownload download =
        state.Pictures.engine->WaitForPicture(pending.ticket, [&state](const RetryEvent& retry) {
          state.Events.RequestRetried(retry.address, retry.what, retry.nextTry, retry.tries);
        });
    // A stopped run puts in place only what arrived whole: no placeholder, no part,
    // and what is already there stays as it is.
    const bool whole = download.complete && download.file && download.bytes > 0;
    if (download.stopped || (state.Context.stop.Requested() && !whole)) {
      // The product is not complete.
      CountProductFailure(state, pending.product, ProductFailure::kStopped);
    } else {
      SettlePicture(state, pending.product, pending.address, pending.path, std::move(download));
    }
    ProductPictureSettled(state, pending.product);
  }
}

void SettleArrivedPictures(RunState& state) { SettlePictures(state, kEveryProduct, true); }

void SettlePicture(RunState& state, int product, const Text& address, const Text& path,
                   PictureDownload download) {
  const bool success = IsSuccess(download.httpStatus);
  PictureFailure failure{address, path, What::kCutOff, download.httpStatus, Outcome::kPlaceholder,
                         {},      {}};
  // A web page in a picture's place (a login page, a portal) is never stored, and
  // whatever file is there stays: it can only be better than the page.
  bool webPage = false;
  if (download.tooManyRedirects) {
    failure.what = What::kTooManyRedirects;
  } else if (download.bytes == 0 || !success) {
    failure.what = download.httpStatus == 0 || success ? What::kNoAnswer : What::kHttpError;
  } else if (IsWebPageAnswer(download.contentType, download.head)) {
    failure.what = What::kNotAPicture;
    failure.contentType = download.contentType;
    webPage = true;
  } else if (download.complete) {
    if (download.file && download.file->Commit()) {
      state.Pictures.written[path] = address;
      if (download.retries > 0) state.Events.RequestRecovered(address);
      state.Events.PictureSaved(path);
    } else {
      ReportNotWritten(state, product, path, false,
                       download.file ? download.file->Error() : std::error_code());
    }
    return;
  }
  // A picture cut off part-way is no picture either: under its final name it would
  // pass for one. The empty placeholder shows what is missing.
  if (download.file) download.file->Discard();

  const Bytes nothing;
  std::error_code why;
  if (webPage ? PathExists(path) : WorthKeeping(state, address, path)) {
    failure.outcome = Outcome::kKeptEarlier;
  } else if (WriteFileBytesParts(path, {&nothing}, &state.Context.files, &why)) {
    state.Pictures.written[path] = Text();
    failure.outcome = Outcome::kPlaceholder;
  } else {
    failure.outcome = Outcome::kNotWritten;
    failure.writeError = why;
  }
  ReportPictureFailure(state, product, failure);
}

}  // namespace tessaly
