/*
 * Keeps a progress record for each product of the run in state.Ledger.products, keyed by product
 * index. The steps, failures and picture queue update that record. A product is finished when
 * ProductStepsDone has been called and its pending pictures are zero. Whichever of
 * ProductStepsDone or ProductPictureSettled makes that true reports the product to
 * Events.ProductFinished and erases its record. A product that met the wall is reported at once
 * from a copy.
 */
#include "collect/product_progress.h"

#include <algorithm>
#include <ctime>
#include <iterator>

namespace tessaly {
namespace {

// The record's order of the boxes.
constexpr CheckBox kRecordedBoxes[] = {CheckBox::kMainImages, CheckBox::kSkuImages,
                                       CheckBox::kDescriptionImages, CheckBox::kProductInfo};

// Told once every step is done and every picture settled; a listener may still
// count a failure against it meanwhile (a record that could not be written).
void FinishIfDone(RunState& state, int product) {
  // Nothing is done for a product whose record is already erased.
  const auto found = state.Ledger.products.find(product);
  if (found == state.Ledger.products.end()) return;
  ProductProgress& progress = found->second;
  // With steps done and two pictures pending this returns; the second settle brings the count to
  // zero and finishes the product.
  if (!progress.stepsDone || progress.pendingPictures > 0) return;
  progress.index = product;
  progress.finished = std::time(nullptr);
  state.Events.ProductFinished(progress);
  state.Ledger.products.erase(product);
}

}  // namespace

std::string TickedBoxes(const RunRequest& request, const RunSettings& settings) {
  std::string boxes;
  // One character per box, in kRecordedBoxes order: main and description ticked, with video on,
  // gives "10101".
  for (CheckBox box : kRecordedBoxes) boxes += request.IsTicked(box) ? '1' : '0';
  if (settings.video) boxes += '1';
  return boxes;
}

bool BoxTicked(RunState& state, CheckBox box) {
  const bool ticked = state.Request.IsTicked(box);
  // operator[] makes the record if needed; resize keeps exactly four characters, with unread boxes
  // as '0'.
  std::string& boxes = state.Ledger.products[state.Product.ProductIndex].boxes;
  boxes.resize(std::size(kRecordedBoxes), '0');
  const auto place = std::find(std::begin(kRecordedBoxes), std::end(kRecordedBoxes), box);
  boxes[place - std::begin(kRecordedBoxes)] = ticked ? '1' : '0';
  return ticked;
}

void CountProductFailure(RunState& state, int product, ProductFailure kind) {
  if (product == kNoProduct) return;
  ProductProgress& progress = state.Ledger.products[product];
  ++progress.failures;
  // A stop explains whatever else went missing after it: the list says so.
  if (!progress.firstFailure || kind == ProductFailure::kStopped) progress.firstFailure = kind;
  // These counts give the numbers in the list's "图片失败 n" and "写入失败 n" states.
  if (kind == ProductFailure::kPicture) ++progress.pictureFailures;
  if (kind == ProductFailure::kWrite) ++progress.writeFailures;
}

void ProductStepsDone(RunState& state, int product, const Text& productId) {
  ProductProgress& progress = state.Ledger.products[product];
  progress.id = productId;
  progress.boxes.resize(std::size(kRecordedBoxes), '0');
  // Appended after the resize, so the video mark is always the fifth character.
  if (state.Settings.video) progress.boxes += '1';
  progress.stepsDone = true;
  FinishIfDone(state, product);
}

void ProductMetWall(RunState& state, int product, bool networkRefused) {
  // A copy, so the ledger record stays and is not erased here.
  ProductProgress progress = state.Ledger.products[product];
  progress.index = product;
  progress.metWall = true;
  progress.networkRefused = networkRefused;
  progress.finished = std::time(nullptr);
  state.Events.ProductFinished(progress);
}

void ProductPictureQueued(RunState& state, int product) {
  // Must come before the matching ProductPictureSettled, or the product could finish while
  // pictures are still on their way.
  ++state.Ledger.products[product].pendingPictures;
}

void ProductPictureSettled(RunState& state, int product) {
  --state.Ledger.products[product].pendingPictures;
  FinishIfDone(state, product);
}

}  // namespace tessaly
