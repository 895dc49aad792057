#pragma once

#include <limits>
#include <memory>

#include "base/text.h"
#include "collect/run_state.h"
#include "http/transfer_engine.h"

namespace tessaly {

inline constexpr int kEveryProduct = std::numeric_limits<int>::max();

// An engine for the run's requests and pictures, as its settings and its context
// bound them; it ends every transfer soon after the context's stop is requested.
std::unique_ptr<TransferEngine> NewRunEngine(RunState& state);

// Asks the run's engine for the picture; it is settled later, in the order asked.
void QueuePicture(RunState& state, const Text& address, const Text& path);

// Waits for the queued pictures of the products numbered up to `lastProduct`, in
// the order they were asked for, and settles each (SettlePicture). The order makes
// the files the same as when the pictures come one after another, however many are
// fetched at once: what a later picture of the same name finds is what the earlier
// one left. When the run is stopped, only pictures that arrived whole are still put
// in place; the others are dropped with their temporary files.
// `arrivedOnly`: stops at the first picture still on its way instead of waiting.
void SettlePictures(RunState& state, int lastProduct = kEveryProduct, bool arrivedOnly = false);
// Settles, in order, the pictures that have arrived, up to the first still on its
// way; waits for none. So each picture counts as written soon after it came, not
// only when the run needs its place.
void SettleArrivedPictures(RunState& state);

// What becomes of a picture's file, and what the window is told. An error page is
// never stored under a picture's name, nor is a web page that came with status 200
// (IsWebPageAnswer), which never replaces any file. A picture that does not arrive
// whole (no answer, an HTTP error status, cut off mid-way, a web page) leaves the
// earlier picture where one is worth keeping: a non-empty file from before the run,
// or the very same picture this run already saved there. Otherwise a file of length
// 0 takes its place, so the user sees which picture is missing; a part cut off is
// never kept, as under a picture's name it would pass for the picture.
void SettlePicture(RunState& state, int product, const Text& address, const Text& path,
                   PictureDownload download);

}  // namespace tessaly
