#pragma once

#include "collect/run_events.h"
#include "collect/run_observer.h"
#include "collect/run_request.h"

namespace tessaly {

// One pass over every product the request's links name, on the calling thread; it
// ends soon after the context's stop is requested. What happens is told to
// `observer` as it happens (run_observer.h); the files a run keeps beside the
// pictures (the information files, the record, the product list, the log) are
// written by the run's own listeners. The request's context and `observer` must
// outlive the run.
RunEnd CollectionRun(const RunRequest& request, RunObserver& observer);

}  // namespace tessaly
