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
#include "collect/product_progress.h"
#include "collect/run_failures.h"
#include "text/text_primitives.h"

namespace tessaly {
namespace {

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

}  // namespace

Text CompletedRecordPath(const RunState& state) {
  return ConcatText(state.Context.runDirectory, kPathSeparator, state.CategoryFolder,
                    "采集记录.txt"_gbk);
}

void CompletedRecord::Read() {
  if (read_) return;
  read_ = true;
  const Bytes bytes = ReadAppendedFile(CompletedRecordPath(state_), &state_.Context.files);
  line_break_due_ = !bytes.empty() && bytes.back() != '\n';
  for (const std::string_view line : LinesOf(bytes)) {
    const std::string_view key = KeyOf(line);
    if (!key.empty() && !products_.emplace(key).second) superseded_ = true;
  }
}

bool CompletedRecord::CollectedBefore(const Text& productId, const std::string& boxes) {
  Read();
  return products_.contains(RecordKey(productId, boxes));
}

void CompletedRecord::ProductFinished(const ProductProgress& progress) {
  if (progress.metWall || progress.failures > 0) return;
  Read();
  const Text path = CompletedRecordPath(state_);
  const std::string key = RecordKey(progress.id, progress.boxes);
  const std::string line =
      (line_break_due_ ? "\r\n" : "") + key + LocalTimeText(std::time(nullptr)) + "\r\n";
  std::error_code why;
  const bool appended =
      AppendToFile(path, Bytes(line.begin(), line.end()), &state_.Context.files, &why);
  if (appended) {
    line_break_due_ = false;
    // The product's earlier line for the same boxes gives way to this one.
    if (!products_.insert(key).second) superseded_ = true;
    return;
  }
  // Part of the line may have been written.
  line_break_due_ = true;
  // A later run would fetch the product again, as if it were not complete: told as
  // any file that could not be written, once however many products it would hold.
  if (!failure_told_) {
    failure_told_ = true;
    ReportNotWritten(state_, progress.index, path, false, why);
  }
}

void CompletedRecord::RunEnding(std::time_t) {
  if (!superseded_) return;
  superseded_ = false;
  // Nothing is lost when this fails: the record keeps a line too many, which a
  // later run drops.
  RewriteAppendedFile(CompletedRecordPath(state_), WithoutSuperseded, &state_.Context.files);
}

}  // namespace tessaly
