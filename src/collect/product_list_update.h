#pragma once

#include <ctime>
#include <vector>

#include "collect/run_observer.h"
#include "collect/run_state.h"

namespace tessaly {

// When a run ends, however it ends: the products it is through with go into the
// category folder's "商品清单.csv" (each in place of its earlier row) and
// "商品一览.html" is made again from the whole list. A product that met the wall
// is listed only when the list has no earlier row of it: what an earlier run
// collected is still there. A list or page that cannot be written is told as any
// file that cannot be.
class ProductListFiles : public RunObserver {
 public:
  explicit ProductListFiles(RunState& state) : state_(state) {}
  void ProductFinished(const ProductProgress& progress) override;
  void RunEnding(std::time_t started) override;

 private:
  RunState& state_;
  // The products the run is through with, in the order it finished them.
  std::vector<ProductProgress> finished_;
};

}  // namespace tessaly
