#pragma once

#include <system_error>

#include "base/text.h"
#include "collect/failure_report.h"
#include "collect/page_request.h"
#include "collect/run_state.h"

namespace tessaly {

// Each failure of the run is counted against its product, which then stays out of
// the record of complete products, kept for the run's log, and told to the window.

// When a page request did not bring the whole page: `status` is the request's
// status out-value, `complete` its completeness out-value, `answer` what arrived.
// The page belongs to the product being collected. A page the run's stop cut short
// is told as stopped (PageFailure::stopped), never as a fault of the network.
// Whether it told.
bool ReportPageFailure(RunState& state, PageFailure::Page page, const Text& address,
                       const Text& status, bool complete, const PageAnswer& answer);

// A page that arrived whole but names no product title; `keptPage` is where its
// bytes were kept (empty: they could not be).
void ReportPageUntitled(RunState& state, const Text& address, const Text& keptPage);

// The link box's lines that name the marketplace but no product, and share links that
// led to none: each a failure of the run, not of any product.
void ReportLinkWithoutId(RunState& state, const Text& line);
void ReportShareLinkUnresolved(RunState& state, const Text& address);
// A page that arrived whole, a part of which could not be read; `keptPage` as above.
void ReportPagePartUnread(RunState& state, UnreadPart what, const Text& address,
                          const Text& keptPage);

void ReportPictureFailure(RunState& state, int product, const PictureFailure& failure);

// A file that could not be written, or a folder that could not be made; a folder
// is told once however many of the product's files it would have held. `why`: the
// system's error, as the failed call told it, empty when unknown.
void ReportNotWritten(RunState& state, int product, const Text& path, bool folder,
                      const std::error_code& why);

}  // namespace tessaly
