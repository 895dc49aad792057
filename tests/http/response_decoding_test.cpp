#include "http/response_decoding.h"

#include <string>

#include <gtest/gtest.h>

#include "base/gbk.h"

namespace tessaly {
namespace {

Bytes AsBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(DecodeResponseTextTest, Utf8PageIsDecodedIntoGbk) {
  const std::string page = "<meta charset='utf-8'>\n<title>中文标题</title>";  // UTF-8 source
  EXPECT_EQ(DecodeResponseText(AsBytes(page)),
            "<meta charset='utf-8'>\n<title>中文标题</title>"_gbk);
}

// A character that GBK lacks shows which way a page went: a GBK page keeps the
// bytes as they are, a re-decoded one turns the character into "?".
TEST(DecodeResponseTextTest, OnlyExactLowerCaseGbkNamesKeepThePlainText) {
  const struct {
    const char* charset;
    bool redecoded;
  } cases[] = {{"gbk", false}, {"gb2312", false}, {"GBK", true}, {"GB2312", true}};
  const std::string unmapped = "\x81\x30";  // a GBK lead byte before a digit: no character
  for (const auto& c : cases) {
    const Text head = "<meta charset=" + std::string(c.charset) + ">" + "价"_gbk;
    EXPECT_EQ(DecodeResponseText(AsBytes(head + unmapped)), head + (c.redecoded ? "?0" : unmapped))
        << c.charset;
  }
}

// A zero byte after the head once ended a GBK page there: its pictures, options and
// description were lost while the run said all was well. On every path now the zero
// goes and the rest of the page stays.
TEST(DecodeResponseTextTest, AZeroByteIsDroppedAndTheRestOfThePageRead) {
  const struct {
    const char* what;
    std::string head;
  } cases[] = {
      {"no declaration", "<html><head><title>t</title>"},
      {"gbk", "<html><head><meta charset=\"gbk\">"},
      {"gb2312", "<html><head><meta charset=gb2312>"},
      {"GBK, decoded", "<html><head><meta charset=GBK>"},
      {"utf-8", "<html><head><meta charset=utf-8>"},
      {"a name outside the table", "<html><head><meta charset=no-such-set>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes page = AsBytes(c.head + "</head>");
    page.push_back(0);
    const Bytes body = AsBytes("<body>data-tfs-url=\"x\"</body>");
    page.insert(page.end(), body.begin(), body.end());
    EXPECT_EQ(DecodeResponseText(page), c.head + "</head><body>data-tfs-url=\"x\"</body>");
  }
}

TEST(DecodeResponseTextTest, RedecodedPageCoversTheWholeBody) {
  Bytes page = AsBytes("<meta charset=utf-8>ab");
  page.push_back(0);
  for (char c : std::string("中")) page.push_back(static_cast<std::uint8_t>(c));
  EXPECT_EQ(DecodeResponseText(page), "<meta charset=utf-8>ab中"_gbk);
}

TEST(DecodeResponseTextTest, DeclarationMatchIgnoresCase) {
  const std::string page =
      "<META HTTP-EQUIV='Content-Type' CONTENT='text/html; CHARSET=UTF-8'>货号";
  EXPECT_EQ(DecodeResponseText(AsBytes(page)),
            "<META HTTP-EQUIV='Content-Type' CONTENT='text/html; CHARSET=UTF-8'>货号"_gbk);
}

TEST(DecodeResponseTextTest, DeclarationAfterTheFirst1024BytesIsIgnored) {
  const std::string page = std::string(1100, ' ') + "<meta charset=utf-8>\xE4\xB8\xAD";
  EXPECT_EQ(DecodeResponseText(AsBytes(page)), page);
}

// Only the names of the shared table are read, on every system: a set that one
// system's converters know and the other's do not must not give two texts.
TEST(DecodeResponseTextTest, CharsetOutsideTheSharedTableLeavesThePlainText) {
  const struct {
    const char* charset;
    std::string rest;
  } cases[] = {
      {"no-such-set", "abc"},
      {"ISO-2022-JP", "\x1B$B$3$s\x1B(B"},  // こん
      {"UTF-32", std::string("a\0\0\0", 4)},
      {"ibm-1047", "\xC1\xC2"},  // "AB" in EBCDIC
  };
  for (const auto& c : cases) {
    const std::string head = "<meta charset=" + std::string(c.charset) + ">";
    std::string page = head + c.rest;
    const Text text = DecodeResponseText(AsBytes(page));
    std::erase(page, '\0');
    EXPECT_EQ(text, page) << c.charset;
  }
}

TEST(DecodeResponseTextTest, MissingCharactersBecomeQuestionMarksAndSignatureGoes) {
  const std::string page = "\xEF\xBB\xBF<meta charset=\"utf-8\">\xF0\x9F\x98\x80!";  // U+1F600
  EXPECT_EQ(DecodeResponseText(AsBytes(page)), "<meta charset=\"utf-8\">?!");
}

TEST(DecodeResponseTextTest, EmptyBodyGivesEmptyText) { EXPECT_EQ(DecodeResponseText({}), ""); }

}  // namespace
}  // namespace tessaly
