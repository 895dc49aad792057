/*
 * Checks that WithoutControlCharacters strips control bytes from GBK text but keeps its two-byte
 * characters whole, and that PrintableUtf8 strips from UTF-8 the bytes a terminal would act on.
 */
#include "base/control_characters.h"

#include <string>

#include <gtest/gtest.h>

#include "base/gbk.h"

namespace tessaly {
namespace {

TEST(ControlCharactersTest, GbkTextLosesItsControlCharactersAndKeepsItsCharacters) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"\x1B]0;owned\x07标题\x1B[2J\r失败", "]0;owned标题[2J失败"},
      {"a\tb\nc\x7F"
       "d\x1F",
       "abcd"},
      // The euro sign (0x80) and a character whose second byte is 0x7E stay.
      {"\x80 \x81\x7E", "\x80 \x81\x7E"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // Cases that hold byte 0x81 are already GBK and go in as written; the rest are UTF-8 literals
    // and are converted to GBK first.
    const Text gbk = c.text.find('\x81') == std::string::npos ? Utf8ToGbk(c.text) : c.text;
    const Text expected =
        c.expected.find('\x81') == std::string::npos ? Utf8ToGbk(c.expected) : c.expected;
    EXPECT_EQ(WithoutControlCharacters(gbk), expected) << c.text;
  }
}

TEST(ControlCharactersTest, TerminalGetsNoByteItWouldActOn) {
  struct Case {
    std::string utf8;
    std::string expected;
  };
  const Case cases[] = {
      {"标题\x1B]0;owned\x07 ok", "标题]0;owned ok"},
      {"line\r\nnext\x1B[2J", "line\nnext[2J"},
      {"c1 \xC2\x9B"
       "31m and \xC2\x85 gone, \xC2\xA0 and \xC3\xA9 stay",
       "c1 31m and  gone, \xC2\xA0 and \xC3\xA9 stay"},
      {"del\x7F", "del"},
  };
  // The carriage return goes but the line feed after it stays; the two-byte C1 codes go, while
  // \xC2\xA0 and \xC3\xA9 stay.
  for (const Case& c : cases) EXPECT_EQ(PrintableUtf8(c.utf8), c.expected) << c.utf8;
}

}  // namespace
}  // namespace tessaly
