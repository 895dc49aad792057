#include "collect/completed_products.h"

#include <algorithm>
#include <ctime>
#include <iterator>

#include "text/file_primitives.h"
#include "text/gbk.h"
#include "text/local_time.h"
#include "text/text_primitives.h"

namespace tessaly {
namespace {

// The record's order of the boxes.
constexpr CheckBox kRecordedBoxes[] = {CheckBox::kMainImages, CheckBox::kSkuImages,
                                       CheckBox::kDescriptionImages, CheckBox::kProductInfo};

std::string RecordLine(const Text& productId, const std::string& boxes) {
  return GbkToUtf8(productId) + "\t" + boxes + "\t";
}

// The text's lines, each ending in CR LF, without empty ones and without those that
// start with `prefix`.
std::string LinesWithout(const std::string& text, const std::string& prefix) {
  std::string kept;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = std::min(text.find('\n', from), text.size());
    std::string line = text.substr(from, end - from);
    from = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.rfind(prefix, 0) != 0) kept += line + "\r\n";
  }
  return kept;
}

void RecordIfComplete(RunState& state, int product) {
  const auto found = state.Products.find(product);
  if (found == state.Products.end()) return;
  const ProductProgress& progress = found->second;
  if (!progress.stepsDone || progress.pendingPictures > 0) return;
  if (progress.failures == 0) {
    const Text path = CompletedRecordPath(state);
    const Bytes bytes = ReadFileBytes(path);
    const std::string line = RecordLine(progress.id, progress.boxes);
    // The product's earlier line for the same boxes gives way to this one, so the
    // record does not grow with every run that collects the same links again.
    std::string record = LinesWithout(std::string(bytes.begin(), bytes.end()), line);
    record += line + LocalTimeText(std::time(nullptr)) + "\r\n";
    WriteFileBytes(path, Bytes(record.begin(), record.end()));
  }
  state.Products.erase(found);
}

}  // namespace

Text CompletedRecordPath(const RunState& state) {
  return ConcatText(GetRunDirectory(), kPathSeparator, state.CategoryFolder, "采集记录.txt"_gbk);
}

std::string TickedBoxes(WindowOperations& window, const RunSettings& settings) {
  std::string boxes;
  for (CheckBox box : kRecordedBoxes) boxes += window.IsTicked(box) ? '1' : '0';
  if (settings.video) boxes += '1';
  return boxes;
}

bool BoxTicked(RunState& state, CheckBox box) {
  const bool ticked = state.Window.IsTicked(box);
  std::string& boxes = state.Products[state.ProductIndex].boxes;
  boxes.resize(std::size(kRecordedBoxes), '0');
  const auto place = std::find(std::begin(kRecordedBoxes), std::end(kRecordedBoxes), box);
  boxes[place - std::begin(kRecordedBoxes)] = ticked ? '1' : '0';
  return ticked;
}

bool CollectedBefore(const RunState& state, const Text& productId, const std::string& boxes) {
  const Bytes bytes = ReadFileBytes(CompletedRecordPath(state));
  const std::string record(bytes.begin(), bytes.end());
  const std::string line = RecordLine(productId, boxes);
  for (std::size_t at = record.find(line); at != std::string::npos;
       at = record.find(line, at + 1)) {
    if (at == 0 || record[at - 1] == '\n') return true;
  }
  return false;
}

void CountProductFailure(RunState& state, int product) { ++state.Products[product].failures; }

void ProductStepsDone(RunState& state, int product, const Text& productId) {
  ProductProgress& progress = state.Products[product];
  progress.id = productId;
  progress.boxes.resize(std::size(kRecordedBoxes), '0');
  if (state.Settings.video) progress.boxes += '1';
  progress.stepsDone = true;
  RecordIfComplete(state, product);
}

void ProductPictureQueued(RunState& state, int product) {
  ++state.Products[product].pendingPictures;
}

void ProductPictureSettled(RunState& state, int product) {
  --state.Products[product].pendingPictures;
  RecordIfComplete(state, product);
}

}  // namespace tessaly
