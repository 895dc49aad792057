/*
 * Checks the decoding of character references in GBK text. Named, decimal and hex references are
 * read once, and those with no GBK form come back as "?" after the round trip. Malformed, unknown
 * or overlong references are left exactly as typed, even in a page of 200000 ampersands. The page
 * fields are then checked to decode before their own naming rules apply.
 */
#include "collect/character_references.h"

#include <string>

#include <gtest/gtest.h>

#include "base/gbk.h"
#include "collect/page_yield.h"

namespace tessaly::testing {
namespace {

TEST(CharacterReferencesTest, AreReadAsAPersonReadsThem) {
  struct Case {
    std::string text;      // UTF-8
    std::string expected;  // UTF-8, after the round trip through GBK
  };
  const Case cases[] = {
      {"&quot;新款&quot; &lt;夏季&gt;", "\"新款\" <夏季>"},
      {"A&amp;B&apos;s", "A&B's"},
      {"&#20013;&#x6587;&#X6587;", "中文文"},
      {"价格&nbsp;&yen;12&times;3", "价格 ?12×3"},  // GBK has no yen sign
      {"&#128512;表情", "?表情"},                   // nor emoji
      {"&#0;&#xD800;&#x110000;", "???"},
      {"&unknown; & ;&amp &#;&#x;&#12a;", "&unknown; & ;&amp &#;&#x;&#12a;"},
      {"&amp;amp;", "&amp;"},                                            // read once
      {"&&amp;&#x0004E2D;&#x00000004E2D;", "&&中&#x00000004E2D;"},       // at most 11 before ";"
      {std::string(200000, '&') + ";", std::string(200000, '&') + ";"},  // a hostile page
      {"无引用", "无引用"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // Expected values are compared after GBK→UTF-8, so characters GBK cannot hold appear as "?".
    EXPECT_EQ(GbkToUtf8(DecodeCharacterReferences(Utf8ToGbk(c.text))), c.expected) << c.text;
  }
}

TEST(CharacterReferencesTest, TitleItemNumberAndPriceAreDecodedBeforeTheNameRules) {
  const Text page = Utf8ToGbk(
      "<meta property=\"og:title\" content=\"&quot;新款&quot; A&#47;B &lt;夏季&gt;\"/>"
      "<meta property=\"og:product:price\" content=\"&yen;12&#46;50\"/>"
      "货号:T&amp;1，");
  // "&#47;" decodes to "/", and the title rule then turns that into "_", which proves the decoding
  // runs first.
  EXPECT_EQ(GbkToUtf8(ProductTitle(page)), "\"新款\" A_B <夏季>");
  // "&yen;" decodes, but with no GBK form it reads back as "?", while "&#46;" supplies the decimal
  // point.
  EXPECT_EQ(GbkToUtf8(ProductPrice(page)), "?12.50");
  EXPECT_EQ(GbkToUtf8(ProductItemNumber(page)), "T&1");
}

}  // namespace
}  // namespace tessaly::testing
