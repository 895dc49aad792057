#pragma once

#include <utility>

#include "base/file_primitives.h"
#include "base/stop_signal.h"
#include "base/text.h"
#include "collect/cookie_file.h"
#include "collect/cookie_page_address.h"
#include "http/transfer_limits.h"

namespace tessaly {

// What the collection runs of one front end share with it and with each other: made
// by the front end (the Qt application, the Win32 application, the headless
// collector, a test), handed to each run it starts, and from the run down to
// whatever needs a part of it. Nothing of it is process-wide, so two contexts in one
// process (tests) never see each other's folders, cookies, stops or seams.
struct RunContext {
  RunContext() = default;
  // Runs whose files go into `folder` (tests, a collector told --dir).
  explicit RunContext(Text folder) : runDirectory(WithoutTrailingSeparator(std::move(folder))) {}
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  // Where the runs' files go and their settings file, log and cookie file are found:
  // the program's folder unless the front end chose another (the headless
  // collector's --dir, tests), without a trailing separator. Chosen before a run.
  Text runDirectory = GetRunDirectory();
  // The cookie file the front end chose (the headless collector's --cookies);
  // empty: "阿里cookies.txt" in the run directory. Chosen before a run.
  Text cookieFile;
  // Requested by the front end to end its runs (a closed window, a signal); every
  // wait and transfer of a run consults it.
  StopSignal stop;
  // What the settings window's link opens, as the runs leave it.
  CookiePageAddress cookiePage;
  // The cookie file as the runs last read it.
  CookieFileCache cookieCache;
  // The bounds of the runs' transfers, where they connect and how long they wait
  // between tries, and the seams of their files: the defaults, the real network and
  // none, but in tests and demonstrations (ReadRunEnvironment).
  TransferLimits transfers;
  FileSeams files;
  // The language the program words its texts in, as the front end found it at its
  // start; it is the user's, so the front end also tells it to SetChineseUser.
  bool chineseUser = false;
};

}  // namespace tessaly
