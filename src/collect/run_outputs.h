#pragma once

#include "collect/completed_products.h"
#include "collect/failure_log.h"
#include "collect/information_file.h"
#include "collect/product_list_update.h"
#include "collect/run_observer.h"
#include "collect/run_state.h"

namespace tessaly {

// The files a run writes beside the pictures, each kept by a listener of the run's
// events. A new output is one more listener here; the steps stay as they are.
class RunOutputs {
 public:
  explicit RunOutputs(RunState& state)
      : information_(state), record_(state), list_(state), log_(state) {}

  // In the order a run's end writes them: the record and the list before the log,
  // which tells what they could not write.
  void ListenOn(RunObservers& events) {
    events.Add(information_);
    events.Add(record_);
    events.Add(list_);
    events.Add(log_);
  }

  CompletedRecord& Record() { return record_; }

 private:
  InformationFile information_;
  CompletedRecord record_;
  ProductListFiles list_;
  FailureLog log_;
};

}  // namespace tessaly
