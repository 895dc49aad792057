/*
 * Tests TextBetween, which returns the text between a left and a right marker, and
 * AllTextsBetween, which collects every such piece into a TextArray and returns how many it found.
 * The right marker is looked for only after the end of the left one. An empty or missing marker
 * gives no result. TextBetween keeps case unless ignore_case is set, while AllTextsBetween ignores
 * case unless its fifth argument asks it to keep case. The GBK tests check that a marker placed
 * right after a one-byte character, such as the euro sign, is still found.
 */
#include "text/text_between.h"

#include <gtest/gtest.h>

#include "base/gbk.h"

namespace tessaly {
namespace {

// The left marker of an og:title meta tag; the title runs up to the next double quote.
const Text kTitleLeft = "og:title\" content=\"";

struct BetweenCase {
  const char* name;
  Text text;
  Text left;
  Text right;
  int start;
  bool ignore_case;
  Text expected;
};

TEST(TextBetweenTest, Table) {
  const Text page =
      "<meta property=\"og:title\" content=\"第一个标题\"/>"
      "<meta property=\"og:title\" content=\"second\"/>"_gbk;
  // Every failure gives "": a missing or empty marker, a left marker at the very end, or nothing
  // between the two markers. In "<a>x>" the search for ">" starts after the whole left marker, so
  // the ">" of "<a>" is not taken and the result is "x".
  const BetweenCase cases[] = {
      {"first title of two", page, kTitleLeft, "\"", 0, false, "第一个标题"_gbk},
      {"quote marker written out", page, "og:title#引号 content=#引号"_gbk, "#引号"_gbk, 0, false,
       "第一个标题"_gbk},
      {"start skips the first title", page, kTitleLeft, "\"", 30, false, "second"},
      {"right marker before the left one is ignored", "，货号:A-12，价格"_gbk, "货号:"_gbk,
       "，"_gbk, 0, false, "A-12"},
      {"spaces and line breaks kept", "[ \r\nx \n]", "[", "]", 0, false, " \r\nx \n"},
      {"left marker ends the text", "abc[", "[", "]", 0, false, ""},
      {"adjacent markers", "a[]b]", "[", "]", 0, false, ""},
      {"missing left marker", "abc]", "[", "]", 0, false, ""},
      {"missing right marker", "[abc", "[", "]", 0, false, ""},
      {"right is not looked for inside left", "<a>x>", "<a>", ">", 0, false, "x"},
      {"exact case by default", "<B>x</B>", "<b>", "</b>", 0, false, ""},
      {"ignore case on request", "<B>x</B>", "<b>", "</b>", 0, true, "x"},
      {"empty left marker", "abc]", "", "]", 0, false, ""},
      {"empty right marker", "[abc", "[", "", 0, false, ""},
  };
  for (const BetweenCase& c : cases) {
    EXPECT_EQ(TextBetween(c.text, c.left, c.right, c.start, c.ignore_case), c.expected) << c.name;
  }
}

// Code page 936 writes the euro sign as the single byte 0x80; the closing quote
// right after it ends the title, as a converted UTF-8 page has it.
TEST(TextBetweenTest, StopsAtAMarkerRightAfterAOneByteCharacter) {
  // The title ends in the euro sign. The assertion checks that the conversion really produced the
  // one-byte form; otherwise the rows below would test nothing.
  const Text title = "纯棉T恤·夏季€"_gbk;
  ASSERT_EQ(title.back(), '\x80');
  const Text page = "<meta property=\"og:title\" content=\""_gbk + title +
                    "\"/>\n<meta property=\"og:product:price\" content=\"29.90\"/>"_gbk;
  // The last two rows use raw bytes. FF stands alone. In 81 80 80, the first 80 is the second byte
  // of a character and the next 80 is a character of its own. In both cases the "]" that follows
  // is a marker.
  const BetweenCase cases[] = {
      {"title ending in the euro sign", page, kTitleLeft, "\"", 0, false, title},
      {"same title with quote markers", page, "og:title#引号 content=#引号"_gbk, "#引号"_gbk, 0,
       false, title},
      {"price after the title", page, "og:product:price\" content=\"", "\"", 0, false, "29.90"},
      {"FF before the marker", "[a\xFF]b]", "[", "]", 0, false, "a\xFF"},
      {"character with 80 as its second byte", "[\x81\x80\x80]b]", "[", "]", 0, false,
       "\x81\x80\x80"},
  };
  for (const BetweenCase& c : cases) {
    EXPECT_EQ(TextBetween(c.text, c.left, c.right, c.start, c.ignore_case), c.expected) << c.name;
  }

  TextArray items;
  // Three names, each ending in a one-byte character or a full-width sign just before the closing
  // quote; all three must be found whole.
  EXPECT_EQ(AllTextsBetween(R"({"name":"欧元€"},{"name":"￥"},{"name":"b€"})"_gbk, "name\":\"",
                            "\"", items),
            3);
  EXPECT_EQ(items, (TextArray{"欧元€"_gbk, "￥"_gbk, "b€"_gbk}));
}

TEST(AllTextsBetweenTest, FindsEveryNameIgnoringCaseByDefault) {
  const Text text = R"({"name":"红色","x":1},{"NAME":"blue"},{"name":"绿色"})"_gbk;
  // The stale entry shows that the call replaces the array's contents rather than appending to
  // them.
  TextArray items{"stale"};
  EXPECT_EQ(AllTextsBetween(text, "name\":\"", "\"", items), 3);
  EXPECT_EQ(items, (TextArray{"红色"_gbk, "blue", "绿色"_gbk}));

  // With the fifth argument true, case is kept, so "NAME" no longer matches and the count drops to
  // 2.
  EXPECT_EQ(AllTextsBetween(text, "name\":\"", "\"", items, true), 2);
  EXPECT_EQ(items, (TextArray{"红色"_gbk, "绿色"_gbk}));
}

// Each row names only what differs from a plain "[" … "]" search.
struct AllCase {
  const char* name;
  Text text;
  TextArray expected;
  Text left = "[";
  Text right = "]";
  int max_length = 0;
  Text prefix = {};
  Text suffix = {};
  bool keep_left = false;
  bool keep_right = false;
  int start = 0;
};

TEST(AllTextsBetweenTest, Table) {
  // Each piece is trimmed of ASCII and full-width spaces. A piece of spaces only is dropped unless
  // a prefix or suffix is given, in which case the affixes alone are kept. The output order is
  // left marker, prefix, content, suffix, right marker. max_length keeps pieces shorter than it,
  // counting kept markers: with 5, "[abc]" has 5 bytes and goes, while "[ab]" has 4 and stays.
  const AllCase cases[] = {
      {.name = "elements trimmed",
       .text = "[ a ][\xA1\xA1"
               "b]",
       .expected = {"a", "b"}},
      {.name = "spaces-only element dropped", .text = "[  ][b]", .expected = {"b"}},
      {.name = "spaces-only element kept as prefix and suffix",
       .text = "[  ][b]",
       .expected = {"<>", "<b>"},
       .prefix = "<",
       .suffix = ">"},
      {.name = "maxLength 5 keeps four bytes, drops five",
       .text = "[abcd][abcde][abc]",
       .expected = {"abcd", "abc"},
       .max_length = 5},
      {.name = "markers and affixes in order",
       .text = "[x]",
       .expected = {"[pxs]"},
       .prefix = "p",
       .suffix = "s",
       .keep_left = true,
       .keep_right = true},
      {.name = "maxLength counts the kept markers",
       .text = "[abc][ab]",
       .expected = {"[ab]"},
       .max_length = 5,
       .keep_left = true,
       .keep_right = true},
      {.name = "left marker inside an element is skipped", .text = "[a[b]c]", .expected = {"a[b"}},
      {.name = "right marker begins the next left",
       .text = "|a|b|",
       .expected = {"a", "b"},
       .left = "|",
       .right = "|"},
      // After an empty element the search goes on from the content, not the right marker.
      {.name = "empty element resumes at the content",
       .text = " a a b a",
       .expected = {"b"},
       .left = " a",
       .right = "a"},
      {.name = "stops at a left marker without right", .text = "[a][b", .expected = {"a"}},
      {.name = "start skips earlier pairs", .text = "[a][b]", .expected = {"b"}, .start = 3},
      {.name = "empty text", .text = "", .expected = {}},
      {.name = "empty left marker", .text = "[a]", .expected = {}, .left = ""},
      {.name = "empty right marker", .text = "[a]", .expected = {}, .right = ""},
  };
  for (const AllCase& c : cases) {
    // The stale entries show again that the array is cleared first; the returned count must equal
    // the number of items.
    TextArray items{"stale", "items"};
    const int count = AllTextsBetween(c.text, c.left, c.right, items, false, c.max_length, c.prefix,
                                      c.suffix, c.keep_left, c.keep_right, c.start);
    EXPECT_EQ(items, c.expected) << c.name;
    EXPECT_EQ(count, c.expected.Count()) << c.name;
  }
}

// A scan over a large page keeps the caller's windows answering: the pump it is given
// runs while the pairs are found, and a scan given none still finds them.
TEST(AllTextsBetweenTest, LetsEventsThroughWhileScanning) {
  // With two pairs the pump runs exactly 6 times, and the test pins that number.
  int pumped = 0;
  TextArray items;
  EXPECT_EQ(AllTextsBetween("[a][b]", "[", "]", items, false, 0, {}, {}, false, false, 0,
                            [&pumped] { ++pumped; }),
            2);
  EXPECT_EQ(pumped, 6);
  // An empty pump, given as {}, must not be called, and the scan still finds both pairs.
  EXPECT_EQ(AllTextsBetween("[a][b]", "[", "]", items, false, 0, {}, {}, false, false, 0, {}), 2);
}

}  // namespace
}  // namespace tessaly
