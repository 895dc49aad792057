#pragma once

#include "collect/run_observer.h"
#include "collect/run_state.h"

namespace tessaly {

// The product's information file ("<id>.txt" in its folder: its ID, link, title,
// item number and price, GBK with CR LF), written when 选择框4 is ticked as the
// product is filed.
class InformationFile : public RunObserver {
 public:
  explicit InformationFile(RunState& state) : state_(state) {}
  void ProductFiled(const ProductState& product, bool pageWhole) override;

 private:
  RunState& state_;
};

}  // namespace tessaly
