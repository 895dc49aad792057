/*
 * Checks ScriptDataAfter, which searches a page for each occurrence of a marker, reads the script
 * literal after it as JSON and keeps the first result the given predicate accepts. Along with the
 * data, the result flags tooLarge when a literal holds more values than its budget, and stopped
 * when a StopSignal was requested.
 */
#include "collect/script_data.h"

#include <string>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

using Json = nlohmann::json;

// The predicate accepts only an object with a "result" key, so a literal without it counts as a
// miss.
bool HasResult(const Json& data) { return data.contains("result"); }

// An occurrence with no literal, a literal without "result", or a literal that does not parse is
// skipped in favour of the next. After kMaxMarkerTries misses the search gives up even if a later
// occurrence holds the data. A number beyond a double does not spoil the literal.
TEST(ScriptDataTest, EachOccurrenceOfTheMarkerIsTriedInTurn) {
  struct Case {
    const char* what;
    std::string page;
    std::optional<int> result;  // the "result" of the data taken
  };
  const Case cases[] = {
      {"the first", "f(window.contextPath,{result:1});", 1},
      {"a stray one with no literal", "x(window.contextPath, y); f(window.contextPath,{result:2})",
       2},
      {"a stray literal without the data",
       "(window.contextPath,{a:1})(window.contextPath,{result:3})", 3},
      {"a stray literal that does not parse",
       "(window.contextPath,{a:undefined})(window.contextPath,{result:4})", 4},
      {"none holds it", "(window.contextPath,{a:1})", std::nullopt},
      {"past the tries",
       std::string() +
           [] {
             std::string strays;
             for (int i = 0; i < kMaxMarkerTries; ++i) strays += "(window.contextPath,{a:1})";
             return strays;
           }() +
           "(window.contextPath,{result:5})",
       std::nullopt},
      {"a number beyond a double", "(window.contextPath,{result:6,big:1e999})", 6},
  };
  for (const Case& c : cases) {
    const ScriptData data = ScriptDataAfter(c.page, "(window.contextPath,", HasResult);
    ASSERT_EQ(data.data.has_value(), c.result.has_value()) << c.what;
    if (c.result) {
      EXPECT_EQ(data.data->at("result").get<int>(), *c.result) << c.what;
    }
    EXPECT_FALSE(data.tooLarge) << c.what;
  }
}

TEST(ScriptDataTest, ALiteralOfMoreValuesThanItsBudgetIsTooLargeAndNotKept) {
  // Empty objects cost far more once parsed than the three bytes they take.
  std::string tiny = "(window.contextPath,{result:[";
  // Twice the budget of three-byte empty objects must be refused as too large rather than parsed
  // and kept.
  const std::size_t count = ScriptValueBudget(0) * 2;
  for (std::size_t i = 0; i < count; ++i) tiny += "{},";
  tiny += "{}]})";
  const ScriptData data = ScriptDataAfter(tiny, "(window.contextPath,", HasResult);
  EXPECT_FALSE(data.data.has_value());
  EXPECT_TRUE(data.tooLarge);

  // A page of real addresses, as many as a hostile gallery lists, is read.
  std::string gallery = "(window.contextPath,{result:[";
  // 100000 address strings, plus the final "x", must all be read: 100001 values fit within the
  // budget.
  for (int i = 0; i < 100000; ++i) {
    gallery += "\"https://cbu01.alicdn.com/img/ibank/O1CN01" + std::to_string(i) + ".jpg\",";
  }
  gallery += "\"x\"]})";
  const ScriptData read = ScriptDataAfter(gallery, "(window.contextPath,", HasResult);
  ASSERT_TRUE(read.data.has_value());
  EXPECT_EQ(read.data->at("result").size(), 100001u);
}

TEST(ScriptDataTest, AStopEndsTheReading) {
  // The stop is requested before the call, so nothing is returned and stopped is set.
  StopSignal stop;
  stop.Request();
  const ScriptData data =
      ScriptDataAfter("(window.contextPath,{result:1})", "(window.contextPath,", HasResult, &stop);
  EXPECT_TRUE(data.stopped);
  EXPECT_FALSE(data.data.has_value());
}

}  // namespace
}  // namespace tessaly
