/*
 * Tests how files of unknown encoding are read into GBK Text. TextOfMarkedFile decodes files that
 * begin with a UTF-8 or UTF-16 byte order mark, and leaves its output untouched when there is no
 * mark. TextOfUnicodeFile also recognises UTF-16 without a mark by its zero bytes. Its
 * ZeroCharacters argument decides whether a zero character ends the text or is dropped.
 * TextOfEditedFile accepts GBK, UTF-8 with or without a mark, and UTF-16, and removes zero bytes
 * from each. Results are compared after GbkToUtf8, so the expected texts can be written in UTF-8.
 */
#include "text/text_file.h"

#include <string>

#include <gtest/gtest.h>

#include "base/gbk.h"

namespace tessaly::testing {
namespace {

TEST(TextFileTest, AByteOrderMarkTellsTheEncodingAndGoes) {
  struct Case {
    const char* what;
    std::string bytes;
    bool marked;
    std::string text;  // UTF-8
  };
  // A marked UTF-16 text ends at its first zero character or before an odd last byte. A character
  // GBK lacks, such as the one the surrogate pair forms, becomes "?".
  const Case cases[] = {
      {"UTF-8 with a mark",
       "\xEF\xBB\xBF"
       "cna=abc; 城市=杭州",
       true, "cna=abc; 城市=杭州"},
      {"UTF-16 little-endian",
       std::string("\xFF\xFE"
                   "c\0n\0a\0=\0"
                   "1\0\x2D\x4E",
                   14),
       true, "cna=1中"},
      {"UTF-16 big-endian",
       std::string("\xFE\xFF\0c\0n\0a\0=\0"
                   "1\x4E\x2D",
                   14),
       true, "cna=1中"},
      {"UTF-16 cut at a zero character",
       std::string("\xFF\xFE"
                   "a\0\0\0b\0",
                   8),
       true, "a"},
      {"UTF-16 with an odd byte left over",
       std::string("\xFF\xFE"
                   "a\0b",
                   5),
       true, "a"},
      {"UTF-16 surrogate pair GBK lacks", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), true, "?"},
      {"the mark alone", "\xEF\xBB\xBF", true, ""},
      {"no mark", "cna=abc", false, ""},
      {"empty", "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Text text = "untouched";
    // The return value says whether a mark was found. When it is false the output must still read
    // "untouched", so the caller can try another reading.
    EXPECT_EQ(TextOfMarkedFile(c.bytes, text), c.marked);
    EXPECT_EQ(GbkToUtf8(text), c.marked ? c.text : std::string("untouched"));
  }
}

const std::string kUtf8Mark = "\xEF\xBB\xBF";

// UTF-16 of mostly ASCII text, each character followed (or, big-endian, preceded)
// by a zero byte.
std::string Utf16(const std::string& ascii, bool bigEndian = false) {
  // Each input byte becomes one two-byte unit, so only ASCII can pass through here; the Chinese
  // case appends its pair of bytes directly.
  std::string bytes;
  for (const char c : ascii) bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  return bytes;
}

TEST(TextFileTest, Utf16WithoutAMarkIsToldByItsZeroBytes) {
  struct Case {
    const char* what;
    std::string bytes;
    ZeroCharacters zeros;
    bool unicode;
    std::string text;  // UTF-8
  };
  const std::string zero(1, '\0');
  // A zero byte alone is no proof of UTF-16. The GBK row and the short row each contain a single
  // zero and must be refused, while the UTF-16 rows have a zero byte in every ASCII character.
  const Case cases[] = {
      {"little-endian", Utf16("cna=abc; t=1"), ZeroCharacters::kEndTheText, true, "cna=abc; t=1"},
      {"big-endian", Utf16("cna=abc; t=1", true), ZeroCharacters::kEndTheText, true,
       "cna=abc; t=1"},
      {"with Chinese among the ASCII", Utf16("a=") + std::string("\x2D\x4E", 2) + Utf16(";b=1"),
       ZeroCharacters::kEndTheText, true, "a=中;b=1"},
      {"a zero character ends the cookie file", Utf16("a=1") + Utf16(zero) + Utf16("b=2"),
       ZeroCharacters::kEndTheText, true, "a=1"},
      {"a zero character is dropped elsewhere", Utf16("a=1") + Utf16(zero) + Utf16("b=2"),
       ZeroCharacters::kDropped, true, "a=1b=2"},
      {"a marked file drops its zero character too", kUtf8Mark + "a=1" + zero + "b=2",
       ZeroCharacters::kDropped, true, "a=1b=2"},
      // A stray zero in GBK or UTF-8 text is no sign of UTF-16.
      {"GBK with a stray zero", "cna=abc" + zero + "t=1", ZeroCharacters::kEndTheText, false, ""},
      {"a short text with a zero at its end", std::string("a=1\0", 4), ZeroCharacters::kEndTheText,
       false, ""},
      {"no zero at all", "cna=abc", ZeroCharacters::kEndTheText, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Text text = "untouched";
    // A file with a mark is accepted here too. With kDropped, the zero is removed from marked
    // UTF-8 text as well.
    EXPECT_EQ(TextOfUnicodeFile(c.bytes, c.zeros, text), c.unicode);
    EXPECT_EQ(GbkToUtf8(text), c.unicode ? c.text : std::string("untouched"));
  }
}

TEST(TextFileTest, AnEditedFileLosesItsZeroBytesAndKeepsTheRest) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;  // UTF-8
  };
  const std::string zero(1, '\0');
  // Each row has a single zero byte between two words. Whatever the encoding, only that byte
  // disappears.
  const Case cases[] = {
      {"GBK", Utf8ToGbk("链接") + zero + "612345678901.html", "链接612345678901.html"},
      {"UTF-8", "链接" + zero + "612345678901.html", "链接612345678901.html"},
      {"UTF-8 with a mark", kUtf8Mark + "链接" + zero + "612345678901.html",
       "链接612345678901.html"},
      {"UTF-16 with a mark", "\xFF\xFE" + Utf16("a") + Utf16(zero) + Utf16("b"), "ab"},
      {"UTF-16 without a mark", Utf16("a") + Utf16(zero) + Utf16("b"), "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(GbkToUtf8(TextOfEditedFile(c.bytes)), c.text);
  }
}

}  // namespace
}  // namespace tessaly::testing
