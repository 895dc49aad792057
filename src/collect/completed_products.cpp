#include "collect/completed_products.h"

#include <algorithm>
#include <ctime>
#include <iterator>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "base/appended_file.h"
#include "base/file_primitives.h"
#include "base/gbk.h"
#include "base/local_time.h"
#include "collect/run_failures.h"
#include "text/text_primitives.h"

namespace tessaly {
namespace {

// The record's order of the boxes.
constexpr CheckBox kRecordedBoxes[] = {CheckBox::kMainImages, CheckBox::kSkuImages,
                                       CheckBox::kDescriptionImages, CheckBox::kProductInfo};

// "<id>\t<boxes>\t": what a line says about a product, before its time.
std::string RecordKey(const Text& productId, const std::string& boxes) {
  return GbkToUtf8(productId) + "\t" + boxes + "\t";
}

// A line's key, up to the tab after its boxes; empty for a line of another shape,
// which is kept as it is.
std::string_view KeyOf(std::string_view line) {
  const std::size_t first = line.find('\t');
  if (first == std::string_view::npos) return {};
  const std::size_t second = line.find('\t', first + 1);
  if (second == std::string_view::npos) return {};
  return line.substr(0, second + 1);
}

// The record's lines without their line breaks, empty ones left out.
std::vector<std::string_view> LinesOf(const Bytes& bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::vector<std::string_view> lines;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = std::min(text.find('\n', from), text.size());
    std::string_view line = text.substr(from, end - from);
    from = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// The record as it stands without the lines a later line of the same key
// supersedes, each ending in CR LF; nullopt when no line is superseded.
std::optional<Bytes> WithoutSuperseded(const Bytes& bytes) {
  const std::vector<std::string_view> lines = LinesOf(bytes);
  std::map<std::string_view, std::size_t> last;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view key = KeyOf(lines[i]);
    if (!key.empty()) last[key] = i;
  }
  std::string kept;
  bool dropped = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view key = KeyOf(lines[i]);
    if (!key.empty() && last[key] != i) {
      dropped = true;
      continue;
    }
    kept.append(lines[i]).append("\r\n");
  }
  if (!dropped) return std::nullopt;
  return Bytes(kept.begin(), kept.end());
}

void ReadRecord(RunState& state) {
  CompletedRecord& record = state.Record;
  if (record.read) return;
  record.read = true;
  const Bytes bytes = ReadAppendedFile(CompletedRecordPath(state), &state.Context.files);
  record.lineBreakDue = !bytes.empty() && bytes.back() != '\n';
  for (const std::string_view line : LinesOf(bytes)) {
    const std::string_view key = KeyOf(line);
    if (!key.empty() && !record.products.emplace(key).second) record.superseded = true;
  }
}

void AddToRecord(RunState& state, int product, const ProductProgress& progress) {
  ReadRecord(state);
  CompletedRecord& record = state.Record;
  const Text path = CompletedRecordPath(state);
  const std::string key = RecordKey(progress.id, progress.boxes);
  const std::string line =
      (record.lineBreakDue ? "\r\n" : "") + key + LocalTimeText(std::time(nullptr)) + "\r\n";
  std::error_code why;
  const bool appended =
      AppendToFile(path, Bytes(line.begin(), line.end()), &state.Context.files, &why);
  if (appended) {
    record.lineBreakDue = false;
    // The product's earlier line for the same boxes gives way to this one.
    if (!record.products.insert(key).second) record.superseded = true;
    return;
  }
  // Part of the line may have been written.
  record.lineBreakDue = true;
  // A later run would fetch the product again, as if it were not complete: told as
  // any file that could not be written, once however many products it would hold.
  if (!record.failureTold) {
    record.failureTold = true;
    ReportNotWritten(state, product, path, false, why);
  }
}

void RecordIfComplete(RunState& state, int product) {
  const auto found = state.Products.find(product);
  if (found == state.Products.end()) return;
  const ProductProgress& progress = found->second;
  if (!progress.stepsDone || progress.pendingPictures > 0) return;
  if (progress.failures == 0) AddToRecord(state, product, progress);
  state.FinishedProducts.push_back(progress);
  state.FinishedProducts.back().finished = std::time(nullptr);
  state.Products.erase(product);
}

}  // namespace

Text CompletedRecordPath(const RunState& state) {
  return ConcatText(state.Context.runDirectory, kPathSeparator, state.CategoryFolder,
                    "采集记录.txt"_gbk);
}

std::string TickedBoxes(WindowOperations& window, const RunSettings& settings) {
  std::string boxes;
  for (CheckBox box : kRecordedBoxes) boxes += window.IsTicked(box) ? '1' : '0';
  if (settings.video) boxes += '1';
  return boxes;
}

bool BoxTicked(RunState& state, CheckBox box) {
  const bool ticked = state.Window.IsTicked(box);
  std::string& boxes = state.Products[state.Product.ProductIndex].boxes;
  boxes.resize(std::size(kRecordedBoxes), '0');
  const auto place = std::find(std::begin(kRecordedBoxes), std::end(kRecordedBoxes), box);
  boxes[place - std::begin(kRecordedBoxes)] = ticked ? '1' : '0';
  return ticked;
}

bool CollectedBefore(RunState& state, const Text& productId, const std::string& boxes) {
  ReadRecord(state);
  return state.Record.products.contains(RecordKey(productId, boxes));
}

void TidyCompletedRecord(RunState& state) {
  if (!state.Record.superseded) return;
  state.Record.superseded = false;
  // Nothing is lost when this fails: the record keeps a line too many, which a
  // later run drops.
  RewriteAppendedFile(CompletedRecordPath(state), WithoutSuperseded, &state.Context.files);
}

void CountProductFailure(RunState& state, int product, ProductFailure kind) {
  if (product == kNoProduct) return;
  ProductProgress& progress = state.Products[product];
  ++progress.failures;
  // A stop explains whatever else went missing after it: the list says so.
  if (!progress.firstFailure || kind == ProductFailure::kStopped) progress.firstFailure = kind;
  if (kind == ProductFailure::kPicture) ++progress.pictureFailures;
  if (kind == ProductFailure::kWrite) ++progress.writeFailures;
}

void ProductStepsDone(RunState& state, int product, const Text& productId) {
  ProductProgress& progress = state.Products[product];
  progress.id = productId;
  progress.boxes.resize(std::size(kRecordedBoxes), '0');
  if (state.Settings.video) progress.boxes += '1';
  progress.stepsDone = true;
  RecordIfComplete(state, product);
}

void ProductMetWall(RunState& state, int product, bool networkRefused) {
  ProductProgress progress = state.Products[product];
  progress.metWall = true;
  progress.networkRefused = networkRefused;
  progress.finished = std::time(nullptr);
  state.FinishedProducts.push_back(std::move(progress));
}

void ProductPictureQueued(RunState& state, int product) {
  ++state.Products[product].pendingPictures;
}

void ProductPictureSettled(RunState& state, int product) {
  --state.Products[product].pendingPictures;
  RecordIfComplete(state, product);
}

}  // namespace tessaly
