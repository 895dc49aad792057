#include "collect/script_literal.h"

#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace tessaly::testing {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

// GBK characters whose second byte is a backslash or a bracket.
constexpr char kTrailBackslash[] = "\x95\x5C";  // 昞
constexpr char kTrailOpenBrace[] = "\x81\x7B";  // 亄
constexpr char kTrailBracket[] = "\x81\x5D";    // 乚

TEST(ScriptLiteralTest, LiteralEndPairsBracketsOutsideStrings) {
  struct Case {
    std::string text;
    std::size_t start;
    std::size_t expected;
  };
  const std::string b = kTrailBackslash, o = kTrailOpenBrace, k = kTrailBracket;
  const Case cases[] = {
      {R"({"a":[1,{"b":2}]}; var x)", 0, 17},
      {"x = [1, 2]", 4, 10},
      {"x = [1, 2]", 0, kNone},  // no bracket at start
      {"[]", 2, kNone},          // start past the end
      {R"({"a":"}]"})", 0, 10},
      {R"({'a':'}\'{'})", 0, 12},
      {R"({"a":"\\"})", 0, 10},   // an escaped backslash before the closing quote
      {R"({"a":"\"}"})", 0, 11},  // an escaped quote is no end
      // A trail byte is never a bracket or an escape, in a string or out of it.
      {"{\"a\":\"" + b + "\"}", 0, 10},
      {"{\"a\":'" + b + "'}", 0, 10},
      {"[" + o + "]", 0, 4},
      {"[" + k + "]", 0, 4},
      {"{\"" + o + k + "\":1}", 0, 10},
      // A lead byte before a quote or a bracket stands alone.
      {"{\"a\":\"\x81\"}", 0, 9},
      {"[\x81,1]", 0, 5},
      // Unreadable: never ends, does not pair up, or stops inside a string or a
      // character.
      {R"({"a":1)", 0, kNone},
      {R"({"a":"})", 0, kNone},
      {"{]", 0, kNone},
      {"[}", 0, kNone},
      {"[\"\\", 0, kNone},
      {"[\x81", 0, kNone},
      {"[\"\x81", 0, kNone},
      {"[\"\\\x81", 0, kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LiteralEnd(c.text, c.start), c.expected) << c.text;
  }
}

TEST(ScriptLiteralTest, LiteralEndRefusesNestingPastTheCap) {
  const std::size_t cap = static_cast<std::size_t>(kMaxLiteralDepth);
  const std::string deepest = std::string(cap, '[') + std::string(cap, ']');
  EXPECT_EQ(LiteralEnd(deepest, 0), deepest.size());
  const std::string tooDeep = std::string(cap + 1, '[') + std::string(cap + 1, ']');
  EXPECT_EQ(LiteralEnd(tooDeep, 0), kNone);
  EXPECT_EQ(LiteralAsJson(tooDeep), std::nullopt);
  // Far deeper, as a hostile page might be, is refused as quickly.
  EXPECT_EQ(LiteralEnd(std::string(1 << 20, '{'), 0), kNone);
}

TEST(ScriptLiteralTest, LiteralAsJsonWritesStrictJson) {
  struct Case {
    std::string literal;  // GBK
    std::optional<std::string> expected;
  };
  const std::string b = kTrailBackslash, o = kTrailOpenBrace, k = kTrailBracket;
  const Case cases[] = {
      // Bare keys: numbers and names, after '{' or ',', with blanks kept.
      {"{5931007583129:0.6000,5931007583130:1.2}",
       R"({"5931007583129":0.6000,"5931007583130":1.2})"},
      {"{ $a_1 : true ,\n_b:[1,{c:null}]}", "{ \"$a_1\" : true ,\n\"_b\":[1,{\"c\":null}]}"},
      {"{a:1,2:3,b:[4,5],c:x1}", R"({"a":1,"2":3,"b":[4,5],"c":x1})"},
      {"{a:undefined}", R"({"a":undefined})"},  // left for the parser to refuse
      // What looks like a key inside a string is text.
      {R"({"a":"{1:2}",b:'{c:3}'})", R"({"a":"{1:2}","b":"{c:3}"})"},
      // Single quotes become double quotes.
      {R"({'a':'say "hi"','b':'it\'s',c:"it\'s"})", R"({"a":"say \"hi\"","b":"it's","c":"it's"})"},
      // Escapes JSON has stay; those it lacks become ones it has or the character.
      {R"({a:"\u4e2d\"\\\/\b\f\n\r\t"})", R"({"a":"\u4e2d\"\\/\b\f\n\r\t"})"},
      {R"({a:"\x41\x4a\v\a\q\101\7"})", R"({"a":"\u0041\u004a\u000baq\u0041\u0007"})"},
      {R"({a:"\xZ\u12\u{1F600}"})", R"({"a":"xZu12\ud83d\ude00"})"},
      {R"({a:"\ud83d\ude00|\ud800|\udc00x"})", R"({"a":"\ud83d\ude00|\ufffd|\ufffdx"})"},
      // Nothing may give a zero byte: zero escapes and raw zeros are dropped.
      {std::string(R"({a:"1\0-2\x00-3\u0000-4\u{0}-5)") + '\0' + "-6\"}", R"({"a":"1-2-3-4-5-6"})"},
      // Raw control characters are escaped; a line continuation disappears.
      {"{a:\"x\ty\nz\x01\x1f\"}", R"({"a":"x\ty\nz\u0001\u001f"})"},
      {"{a:\"ab\\\ncd\\\r\nef\"}", R"({"a":"abcdef"})"},
      // GBK becomes UTF-8; trail bytes that look like '\', '{' or ']' stay in their
      // characters.
      {"{a:\"\xD6\xD0" + b + o + k + "\",b:'" + b + "'}", R"({"a":"中昞亄乚","b":"昞"})"},
      {"{a:\"\\" + b + "\"}", R"({"a":"昞"})"},
      {"{a:\"\x81\",b:1}", R"({"a":"�","b":1})"},
      // A number beyond a double is the largest there is, as a script's Infinity
      // would be; one too small stays for the parser to read as zero.
      {"{a:1e999,b:-2.5E+400,c:1e-999,d:1e308,e:[1e999]}",
       R"({"a":1.7976931348623157e308,"b":-1.7976931348623157e308,"c":1e-999,"d":1e308,)"
       R"("e":[1.7976931348623157e308]})"},
      // Not one whole literal.
      {"{a:1} x", std::nullopt},
      {" {a:1}", std::nullopt},
      {"{a:1", std::nullopt},
      {"{a:\"1}", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LiteralAsJson(c.literal), c.expected) << c.literal;
  }
}

TEST(ScriptLiteralTest, LiteralAfterTakesTheFirstMarker) {
  struct Case {
    std::string page;
    std::string marker;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"<script>window.__INIT_DATA={a:1}\n</script>", "window.__INIT_DATA", R"({"a":1})"},
      {"var offer_details = \n {'content':'x'};", "offer_details", R"({"content":"x"})"},
      {"window.context=(function(b,d){return d})(window.contextPath,{ok:[1]});",
       "(window.contextPath,", R"({"ok":[1]})"},
      {"m = 1; m = {a:1}", "m", std::nullopt},  // only the first counts
      {"m == {a:1}", "m", std::nullopt},
      {"m = {a:1", "m", std::nullopt},
      {"no marker here", "m=", std::nullopt},
      {"ends with the marker m", "m", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LiteralAfter(c.page, c.marker), c.expected) << c.page;
  }
}

// A current-layout page's data is about 80 KB; a big one is read whole (its speed is
// measured by bench/page_read_bench).
TEST(ScriptLiteralTest, AHalfMegabyteLiteralIsReadWhole) {
  std::string literal = "{skuWeight:{";
  std::string expected = R"({"skuWeight":{)";
  for (long long id = 5931007583129; literal.size() < 500'000; ++id) {
    const std::string key = std::to_string(id);
    literal += key + ":0.6000,";
    expected += "\"" + key + "\":0.6000,";
  }
  literal += "0:0},title:'\xD6\xD0\xCE\xC4 \\x41\\u4e2d'}";
  expected += R"("0":0},"title":"中文 \u0041\u4e2d"})";
  const std::string page = "<html><script>window.__INIT_DATA=" + literal + ";</script></html>";

  const std::optional<std::string> json = LiteralAfter(page, "window.__INIT_DATA");
  ASSERT_TRUE(json.has_value());
  EXPECT_EQ(*json, expected);
}

}  // namespace
}  // namespace tessaly::testing
