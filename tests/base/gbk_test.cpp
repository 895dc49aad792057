#include "base/gbk.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace tessaly {
namespace {

TEST(GbkTest, ConvertsBetweenUtf8AndGbk) {
  struct Case {
    std::string utf8;
    std::string gbk;
  };
  const Case cases[] = {
      {"", ""},
      {"abc", "abc"},
      {"阿里巴巴", "\xB0\xA2\xC0\xEF\xB0\xCD\xB0\xCD"},
      {"#引号", "#\xD2\xFD\xBA\xC5"},
      {"全角：，", "\xC8\xAB\xBD\xC7\xA3\xBA\xA3\xAC"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk) << c.utf8;
    EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8) << c.utf8;
    EXPECT_EQ(Utf16ToGbk(GbkToUtf16(c.gbk)), c.gbk) << c.utf8;
  }
}

TEST(GbkTest, CharactersGbkLacksBecomeAQuestionMarkAndTheRestStays) {
  EXPECT_EQ(Utf8ToGbk("a😀b"), "a?b");
}

TEST(GbkTest, InvalidGbkBecomesTheReplacementCharacter) {
  // A lead byte with nothing after it; the text around it survives.
  EXPECT_EQ(GbkToUtf8("a\x81"), "a\xEF\xBF\xBD");
  EXPECT_EQ(GbkToUtf8("\x81 b").back(), 'b');
}

TEST(GbkTest, DecodesDeclaredCharsetsInAnyCase) {
  Text out = "untouched";
  EXPECT_TRUE(CharsetToGbk("\xE4\xB8\xAD", "UTF-8", out));
  EXPECT_EQ(out, "\xD6\xD0");  // 中
  EXPECT_TRUE(CharsetToGbk("\xD6\xD0", "gb2312", out));
  EXPECT_EQ(out, "\xD6\xD0");
  out = "untouched";
  EXPECT_FALSE(CharsetToGbk("abc", "no-such-charset", out));
  EXPECT_EQ(out, "untouched");
}

// Links files are read as UTF-8 when they are, else as GBK; both builds must
// draw the line in the same place.
TEST(GbkTest, TellsWellFormedUtf8FromEverythingElse) {
  const struct {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"610000000001.html", true},
      {"\xEF\xBB\xBF\xE9\x93\xBE\xE6\x8E\xA5", true},  // byte-order mark, 链接
      {"\xF0\x9F\x98\x80", true},                      // outside the BMP
      {"\xC1\xB4\xBD\xD3", false},                     // 链接 in GBK
      {"abc\x80", false},                              // stray continuation byte
      {"\xE9\x93", false},                             // cut-off sequence
      {"\xC0\xAF", false},                             // overlong "/"
      {"\xED\xA0\x80", false},                         // a surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
}

// GB18030 is GBK extended: its one- and two-byte characters read as GBK's, and its
// four-byte ones, which GBK lacks, become "?" in the page's text either way.
TEST(GbkTest, Gb18030PagesReadAsFarAsGbkReaches) {
  const struct {
    std::string bytes;
    std::string gbk;
  } cases[] = {
      {"\xD6\xD0\xCE\xC4 abc", "\xD6\xD0\xCE\xC4 abc"},  // 中文 abc
      {"a\x95\x32\x82\x36z", "a?z"},                     // U+20000, four bytes
      {"\x81\x30\x81\x30", "?"},                         // U+0080, four bytes
  };
  for (const auto& c : cases) {
    Text out;
    ASSERT_TRUE(CharsetToGbk(c.bytes, "GB18030", out)) << c.bytes;
    EXPECT_EQ(out, c.gbk) << c.bytes;
  }
}

// The few two-byte characters that GB18030 gives a standard code point and GBK
// keeps in its private-use area: the euro sign at A2 E3 among them.
TEST(GbkTest, Gb18030EuroSignBecomesGbksEuroSign) {
#ifdef _WIN32
  if (!IsValidCodePage(54936)) {
    GTEST_SKIP() << "this system has no code page 54936 (Wine 8 has none): GB18030 is read "
                    "as GBK, where A2 E3 is a private-use character";
  }
#endif
  Text out;
  ASSERT_TRUE(CharsetToGbk("\xA2\xE3", "gb18030", out));
  EXPECT_EQ(out, "\x80");
}

// Where the two converters (ICU on Linux, the system's code pages on Windows) are
// most likely to part ways; every case must give the same bytes on both.
TEST(GbkTest, BothConvertersAgreeAtTheirCorners) {
  // Texts go to the Windows converter in pieces of this many bytes or units.
  constexpr std::size_t kPiece = std::size_t{1} << 24;
  const std::string filler(kPiece - 1, 'a');
  const std::u16string filler16(kPiece - 1, u'a');
  enum class From { kUtf8, kUtf16, kGbk };
  const struct Case {
    const char* name;
    From from;
    std::string bytes;     // UTF-8 or GBK input
    std::u16string units;  // UTF-16 input
    std::string expected;  // GBK, or UTF-8 for GBK input
  } cases[] = {
      // Invisible characters GBK lacks leave no mark.
      {"zero-width space", From::kUtf8, "a\u200Bb", {}, "ab"},
      {"byte-order mark inside", From::kUtf8, "a\uFEFFb", {}, "ab"},
      {"word joiner and bidi mark", From::kUtf8, "a\u2060\u200Eb", {}, "ab"},
      {"variation selector", From::kUtf8, "a\uFE0Fb", {}, "ab"},
      {"tag character outside the BMP", From::kUtf16, {}, u"a\U000E0041b", "ab"},
      {"soft hyphen", From::kUtf8, "a\u00ADb", {}, "ab"},
      // Unpaired surrogates are one "?" each, wherever they stand.
      {"UTF-16 high surrogate alone",
       From::kUtf16,
       {},
       u"a\xD800"
       u"b",
       "a?b"},
      {"UTF-16 low surrogate alone",
       From::kUtf16,
       {},
       u"a\xDC00"
       u"b",
       "a?b"},
      {"UTF-16 high surrogate at the end", From::kUtf16, {}, u"a\xD83D", "a?"},
      {"UTF-16 low before high", From::kUtf16, {}, u"\xDE00\xD83Dz", "??z"},
      {"UTF-8 encoded surrogate",
       From::kUtf8,
       "a\xED\xA0\x80"
       "b",
       {},
       "a???b"},
      {"UTF-8 encoded surrogate pair", From::kUtf8, "\xED\xA0\xBD\xED\xB8\x80", {}, "??????"},
      // A piece boundary never splits a character.
      {"GBK character across the piece boundary",
       From::kGbk,
       filler + "\xD6\xD0"
                "b",
       {},
       filler + "\xE4\xB8\xAD" + "b"},
      {"invalid GBK at the piece boundary",
       From::kGbk,
       filler + "\x81",
       {},
       filler + "\xEF\xBF\xBD"},
      {"surrogate pair across the piece boundary",
       From::kUtf16,
       {},
       filler16 + u"\U0001F600b",
       filler + "?b"},
      {"Chinese after the piece boundary",
       From::kUtf16,
       {},
       filler16 + u"b\u4E2D",
       filler + "b\xD6\xD0"},
  };
  for (const Case& c : cases) {
    std::string got;
    switch (c.from) {
      case From::kUtf8:
        got = Utf8ToGbk(c.bytes);
        break;
      case From::kUtf16:
        got = Utf16ToGbk(c.units);
        break;
      case From::kGbk:
        got = GbkToUtf8(c.bytes);
        break;
    }
    // The long cases would flood the log; their ends tell what went wrong.
    EXPECT_EQ(got.size(), c.expected.size()) << c.name;
    EXPECT_EQ(got.substr(got.size() - std::min<std::size_t>(got.size(), 16)),
              c.expected.substr(c.expected.size() - std::min<std::size_t>(c.expected.size(), 16)))
        << c.name;
    EXPECT_TRUE(got == c.expected) << c.name;
  }
}

}  // namespace
}  // namespace tessaly
