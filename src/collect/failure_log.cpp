/*
 * When the run ends, remakes the failure log from the ledger's failures.
 */
#include "collect/failure_log.h"

#include "collect/failure_report.h"

namespace tessaly {

void FailureLog::RunEnding(std::time_t started) {
  UpdateFailureLog(state_.Context, state_.Ledger.failures, started);
}

}  // namespace tessaly
