#pragma once

#include "base/text.h"
#include "collect/run_context.h"

// The link box's text, kept in a file beside the program as it changes and put back
// into the box at the next start: a seller pastes a hundred links, and neither a slip
// of the finger nor a crash may cost them. Both front ends keep it the same way.
namespace tessaly::ui {

// How long the link box stays unchanged before its text is kept, so that a paste or
// a burst of typing is written once.
inline constexpr int kLinkDraftDelayMs = 500;

// The draft as last kept; empty when there is none or it cannot be read.
Text LinkDraft(const RunContext& context);

// Keeps `links` (line breaks "\r\n", as Notepad wants them) as the draft, written
// whole: a failed write leaves the draft before it. False when it could not be
// written; the box itself is untouched either way, so nothing is reported.
bool KeepLinkDraft(const RunContext& context, const Text& links);

}  // namespace tessaly::ui
