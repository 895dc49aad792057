#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "base/stop_signal.h"

// The data a page's script holds, read as JSON within bounds: a page of tens of
// megabytes of tiny objects would otherwise take many times its size in memory,
// and a long read would keep a stop waiting.
namespace tessaly {

// How many values a literal of `literalBytes` bytes may make: a value costs some
// 64 bytes once parsed, and the literal's parse is to stay within four times its
// size, past a floor that no real page comes near.
std::size_t ScriptValueBudget(std::size_t literalBytes);

// The most occurrences of a marker that are tried: a stray one early in the page
// does not hide the real one, and a page of thousands costs no more than a few.
inline constexpr int kMaxMarkerTries = 8;

struct ScriptData {
  std::optional<nlohmann::json> data;  // the first literal that parsed and was taken
  bool tooLarge = false;               // a literal held more values than its budget
  bool stopped = false;                // the stop came while it was read
};

// The literal after each occurrence of `marker` (as LiteralAfter reads it), in page
// order, parsed as JSON; the first that parses and that `accept` takes is the data.
// A literal over its budget (ScriptValueBudget) is not parsed further and counts as
// too large; a stop requested meanwhile ends the reading within a few milliseconds.
ScriptData ScriptDataAfter(std::string_view page, std::string_view marker,
                           const std::function<bool(const nlohmann::json&)>& accept,
                           const StopSignal* stop = nullptr);

}  // namespace tessaly
