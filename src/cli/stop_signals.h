#pragma once

namespace tessaly::cli {

// Turns the system's requests to end the program (SIGINT and SIGTERM; on Windows
// Ctrl-C, Ctrl-Break and the console window's close) into a stop of the run, so the
// collector can still remove its temporary files and print its summary. Called
// once, first thing in main, before any other thread exists.
void StopRunOnSignals();

// From now on a request stops the run; before (while the links are read, say) it
// ends the program at once with code 130, as there is nothing to clean up.
void SetRunUnderWay(bool underWay);

// The program is about to end: on Windows, the console's close waits for this
// (within the few seconds the system grants) so the summary gets out.
void ProgramFinished();

}  // namespace tessaly::cli
