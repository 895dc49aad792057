#include "text/text_file.h"

#include <string>

#include <gtest/gtest.h>

#include "text/gbk.h"

namespace tessaly::testing {
namespace {

TEST(TextFileTest, AByteOrderMarkTellsTheEncodingAndGoes) {
  struct Case {
    const char* what;
    std::string bytes;
    bool marked;
    std::string text;  // UTF-8
  };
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
    EXPECT_EQ(TextOfMarkedFile(c.bytes, text), c.marked);
    EXPECT_EQ(GbkToUtf8(text), c.marked ? c.text : std::string("untouched"));
  }
}

}  // namespace
}  // namespace tessaly::testing
