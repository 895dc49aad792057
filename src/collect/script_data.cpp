#include "collect/script_data.h"

#include <string>

#include "collect/script_literal.h"

namespace tessaly {
namespace {

using Json = nlohmann::json;

// How often, in values, the stop is looked at: some microseconds apart.
constexpr std::size_t kStopCheckInterval = 4096;

bool Stopped(const StopSignal* stop) { return stop != nullptr && stop->Requested(); }

// Builds the document as the library's own parser does, counting the values as they
// come: past the budget, or once a stop is requested, it ends the parse. (The
// library's callback parser cannot serve: it looks through an object's members
// after each one, which a page of many small objects makes quadratic.)
// NOLINTBEGIN(readability-identifier-naming): the library calls its document
// builders by these names.
class BoundedDocument {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  BoundedDocument(Json& result, std::size_t budget, const StopSignal* stop)
      : dom_(result, false), budget_(budget), stop_(stop) {}

  bool null() { return Counted() && dom_.null(); }
  bool boolean(bool value) { return Counted() && dom_.boolean(value); }
  bool number_integer(number_integer_t value) { return Counted() && dom_.number_integer(value); }
  bool number_unsigned(number_unsigned_t value) { return Counted() && dom_.number_unsigned(value); }
  bool number_float(number_float_t value, const string_t& text) {
    return Counted() && dom_.number_float(value, text);
  }
  bool string(string_t& value) { return Counted() && dom_.string(value); }
  bool binary(binary_t& value) { return Counted() && dom_.binary(value); }
  bool start_object(std::size_t size) { return Counted() && dom_.start_object(size); }
  bool key(string_t& value) { return dom_.key(value); }
  bool end_object() { return dom_.end_object(); }
  bool start_array(std::size_t size) { return Counted() && dom_.start_array(size); }
  bool end_array() { return dom_.end_array(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
  }

  // NOLINTEND(readability-identifier-naming)
  bool WentOverBudget() const { return over_budget_; }
  bool WasStopped() const { return stopped_; }

 private:
  bool Counted() {
    if (++values_ > budget_) {
      over_budget_ = true;
      return false;
    }
    if (values_ % kStopCheckInterval == 0 && Stopped(stop_)) {
      stopped_ = true;
      return false;
    }
    return true;
  }

  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  std::size_t budget_;
  const StopSignal* stop_;
  std::size_t values_ = 0;
  bool over_budget_ = false;
  bool stopped_ = false;
};

}  // namespace

std::size_t ScriptValueBudget(std::size_t literalBytes) {
  constexpr std::size_t kFloor = std::size_t{1} << 18;
  return kFloor + literalBytes / 16;
}

ScriptData ScriptDataAfter(std::string_view page, std::string_view marker,
                           const std::function<bool(const Json&)>& accept, const StopSignal* stop) {
  ScriptData result;
  std::size_t from = 0;
  for (int tries = 0; tries < kMaxMarkerTries; ++tries) {
    const std::size_t at = page.find(marker, from);
    if (at == std::string_view::npos) break;
    from = at + marker.size();
    if (Stopped(stop)) {
      result.stopped = true;
      return result;
    }
    const std::optional<std::string> json = LiteralAfter(page.substr(at), marker);
    if (!json) continue;
    if (Stopped(stop)) {
      result.stopped = true;
      return result;
    }
    Json parsed;
    BoundedDocument document(parsed, ScriptValueBudget(json->size()), stop);
    if (!Json::sax_parse(*json, &document)) {
      if (document.WasStopped()) {
        result.stopped = true;
        return result;
      }
      if (document.WentOverBudget()) result.tooLarge = true;
      continue;
    }
    if (!accept(parsed)) continue;
    result.data = std::move(parsed);
    result.tooLarge = false;
    return result;
  }
  return result;
}

}  // namespace tessaly
