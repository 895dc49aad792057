#pragma once

#include "base/text.h"
#include "http/transfer_limits.h"

namespace tessaly {

// One plain GET of a whole resource: the body whatever the status, the bytes so far
// when a read fails mid-way, the empty array on every other failure. *httpStatus,
// when given, receives the final response's status code (0 when none arrived), so
// that a caller can tell an error page from an image; *complete, when given, tells
// whether the whole body arrived (false after a read that failed mid-way). The
// body is cut at `limits`' cap, a wait for the next byte at its idle time, and the
// connection goes where its seams lead.
Bytes DownloadBytes(const Text& address, int* httpStatus = nullptr, bool* complete = nullptr,
                    const TransferLimits& limits = {});

}  // namespace tessaly
