#pragma once

#include <string_view>

#include "base/stop_signal.h"

namespace tessaly::cli {

// Turns the system's requests to end the program (SIGINT, SIGTERM and SIGHUP; on
// Windows Ctrl-C, Ctrl-Break and the console window's close) into a stop of the run,
// so the collector can still remove its temporary files and print its summary. On
// Linux a reader of its output that goes away (SIGPIPE) ends nothing. Called once,
// first thing in main, before any other thread exists.
void StopRunOnSignals();

// From now on a request stops the run through `stop`, which must live until the
// program ends; before (while the links are read, say) it ends the program at once
// with its exit code, as there is nothing to clean up.
void SetRunUnderWay(StopSignal& stop);

// The exit code of a stop, as a shell reports the signal: 130, or 129 when the
// terminal hung up (SIGHUP).
int StopExitCode();

// The lines of --help's exit codes for a stop, as this system stops a run, in
// English or in Chinese; each ends in a line break.
std::string_view StopCodesUsage(bool chinese);

// The program is about to end: on Windows, the console's close waits for this
// (within the few seconds the system grants) so the summary gets out.
void ProgramFinished();

}  // namespace tessaly::cli
