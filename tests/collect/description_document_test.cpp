#include "collect/description_document.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/gbk.h"

namespace tessaly::testing {
namespace {

using Pictures = std::vector<Text>;

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(DescriptionDocumentTest, ImageTagPicturesTakesEachShownPictureOnce) {
  struct Case {
    const char* what;
    std::string html;
    Pictures expected;
  };
  const Case cases[] = {
      {"quoted, unquoted, any case, '//', references",
       "<p><img src=\"https://cbu01.alicdn.com/1.jpg\"><IMG SRC='http://a.com/2.jpg'/>"
       "<img alt=x src=https://a.com/3.jpg><img\nclass=\"c\"\tsrc = \" //img.alicdn.com/4.jpg \" >"
       "<img src=\"HTTPS://a.com/5.jpg?a=1&amp;b=2\"></p>",
       {"https://cbu01.alicdn.com/1.jpg", "http://a.com/2.jpg", "https://a.com/3.jpg",
        "https://img.alicdn.com/4.jpg", "https://a.com/5.jpg?a=1&b=2"}},
      {"lazy loading: the placeholder in src is passed over",
       "<img src=\"data:image/gif;base64,R0lGOD\" data-src=\"https://a.com/d.jpg\">"
       "<img data-lazyload-src=\"https://a.com/l.jpg\" data-src=\"https://a.com/x.jpg\" "
       "src=\"https://a.com/y.jpg\">"
       "<img data-src=\"\" src=\"https://a.com/s.jpg\"><img data-lazyload-src=' ' "
       "src=\"https://a.com/t.jpg\">",
       {"https://a.com/d.jpg", "https://a.com/l.jpg", "https://a.com/s.jpg",
        "https://a.com/t.jpg"}},
      {"a repeated address counts at its first place",
       "<img src=\"https://a.com/1.jpg\"><img src=\"https://a.com/2.jpg\">"
       "<img data-src=\"https://a.com/1.jpg\" src=\"x.gif\"><img src=\"//a.com/2.jpg\">",
       {"https://a.com/1.jpg", "https://a.com/2.jpg"}},
      {"no picture: placeholder, relative, script, empty, other tags, comments",
       "<img src=\"data:image/png;base64,iVBOR\"><img src=\"/p/1.jpg\"><img src=\"1.jpg\">"
       "<img src=\"javascript:alert(1)\"><img src=\"ftp://a.com/1.jpg\"><img src><img>"
       "<img src=\"https://\"><imgx src=\"https://a.com/x.jpg\"><p src=\"https://a.com/p.jpg\">"
       "<!-- <img src=\"https://a.com/c.jpg\"> --><img data-src=\"/lazy.jpg\" "
       "src=\"https://a.com/placeholder.gif\">",
       {}},
      {"text elements hold no pictures: script, style, text area, in any case",
       "<script>var s='<img src=\"https://a.com/s.jpg\">';</script>"
       "<STYLE type=x><img src=\"https://a.com/y.jpg\"></Style>"
       "<textarea><img src=\"https://a.com/t.jpg\"></textarea >"
       "<scripts><img src=\"https://a.com/1.jpg\"></scripts>"
       "<img src=\"https://a.com/2.jpg\"><script>",
       {"https://a.com/1.jpg", "https://a.com/2.jpg"}},
      {"a script that never ends hides the rest",
       "<img src=\"https://a.com/1.jpg\"><script><img src=\"https://a.com/2.jpg\">",
       {"https://a.com/1.jpg"}},
      {"the first of two same attributes counts",
       "<img src=\"https://a.com/1.jpg\" src=\"https://a.com/2.jpg\">",
       {"https://a.com/1.jpg"}},
      {"a tag the text leaves open is no picture",
       "<img src=\"https://a.com/1.jpg\"><img src=\"https://a.com/2.jpg\"",
       {"https://a.com/1.jpg"}},
      {"zero bytes in a value are dropped",
       std::string("<img src=\"https://a.com/") + '\0' + "z.jpg\">",
       {"https://a.com/z.jpg"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ImageTagPictures(c.html), c.expected) << c.what;
  }
}

TEST(DescriptionDocumentTest, OfferDetailsPicturesReadsTodaysDocument) {
  struct Case {
    const char* what;
    std::string document;  // UTF-8, as GBK when read
    std::optional<Pictures> expected;
  };
  const Case cases[] = {
      {"five pictures among text, with the JSON string's escapes",
       R"(var offer_details={"content":"<p>详情\u003cbr\/><img src=\"https://cbu01.alicdn.com/img/1.jpg\">)"
       R"(<img alt=\"图\" src=\"https://cbu01.alicdn.com/img/2.jpg\"/><img data-src=\"//cbu01.alicdn.com/img/3.jpg\" )"
       R"(src=\"data:image/gif;base64,R0l\"><img src='https://img.alicdn.com/img/4.jpg'>)"
       R"(<img src=\"https://cbu01.alicdn.com/img/1.jpg\"><img src=\"https://img.alicdn.com/img/5.jpg\"></p>"};)",
       Pictures{"https://cbu01.alicdn.com/img/1.jpg", "https://cbu01.alicdn.com/img/2.jpg",
                "https://cbu01.alicdn.com/img/3.jpg", "https://img.alicdn.com/img/4.jpg",
                "https://img.alicdn.com/img/5.jpg"}},
      {"a script literal, not strict JSON",
       "var offer_details = {content:'<img src=\"https://a.com/1.jpg\">'};",
       Pictures{"https://a.com/1.jpg"}},
      {"a description without pictures", R"(var offer_details={"content":"<p>文字</p>"};)",
       Pictures{}},
      {"older form: the markup itself",
       "<div><img src=\"https://cbu01.alicdn.com/img/1.jpg\"></div>", std::nullopt},
      {"content not a string", R"(var offer_details={"content":5};)", std::nullopt},
      {"no content", R"(var offer_details={"text":"<img src=\"https://a.com/1.jpg\">"};)",
       std::nullopt},
      {"not an object", R"(var offer_details=["<img src=\"https://a.com/1.jpg\">"];)",
       std::nullopt},
      {"not JSON after all", "var offer_details={content:undefined};", std::nullopt},
      {"cut off", R"(var offer_details={"content":"<img src=\"https://a.com/1.jpg\">)",
       std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OfferDetailsPictures(Utf8ToGbk(c.document)), c.expected) << c.what;
  }
}

TEST(DescriptionDocumentTest, OfferDetailsPicturesReadsAHalfMegabyteDocument) {
  std::string content;
  Pictures expected;
  for (int i = 0; content.size() < 500'000; ++i) {
    const std::string address = "https://cbu01.alicdn.com/img/ibank/" + std::to_string(i) + ".jpg";
    content += R"(<p style=\"margin:0\">\u8be6\u60c5</p><img src=\")" + address + R"(\">)";
    expected.push_back(address);
  }
  const auto pictures =
      OfferDetailsPictures("var offer_details={\"content\":\"" + content + "\"};");
  ASSERT_TRUE(pictures.has_value());
  EXPECT_EQ(*pictures, expected);
}

TEST(DescriptionDocumentTest, DecodeDescriptionDocumentReadsTheBodysCharset) {
  const std::string utf8 = "var offer_details={\"content\":\"<p>详情图片</p>\"};";
  const std::string gbk = Utf8ToGbk(utf8);
  const std::string bom = "\xEF\xBB\xBF";
  const std::string gbkHeaders = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=GBK\r\n\r\n";
  struct Case {
    const char* what;
    std::string body;
    std::string headers;
    std::string expected;  // UTF-8
  };
  const Case cases[] = {
      {"GBK by the header", gbk, gbkHeaders, utf8},
      {"UTF-8 by the header, any case, quoted", utf8,
       "HTTP/1.1 200 OK\r\ncontent-type:text/javascript;Charset=\"utf-8\"\r\n", utf8},
      {"the last response's header counts", gbk,
       "HTTP/1.1 302 Found\r\nContent-Type: text/html; charset=utf-8\r\n\r\n" + gbkHeaders, utf8},
      {"no charset, valid UTF-8", utf8, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n", utf8},
      {"no charset, a byte-order mark", bom + utf8, "HTTP/1.1 200 OK\r\n", utf8},
      {"a byte-order mark outweighs the header", bom + utf8, gbkHeaders, utf8},
      {"no charset, GBK bytes", gbk, "", utf8},
      {"an unknown charset counts as none", utf8,
       "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=x-unknown\r\n", utf8},
      {"a zero byte is dropped, GBK by the header", std::string("\xCF\xEA\0\xC7\xE9", 5),
       gbkHeaders, "详情"},
      {"a zero byte is dropped, UTF-8 guessed", std::string("\xE5\x8E\x9F\0\xE5\x9B\xBE", 7), "",
       "原图"},
      {"a zero byte is dropped, GBK guessed", std::string("\xCF\xEA\0\xC7\xE9", 5), "", "详情"},
  };
  for (const Case& c : cases) {
    const Text decoded = DecodeDescriptionDocument(BytesOf(c.body), c.headers);
    EXPECT_EQ(decoded.find('\0'), Text::npos) << c.what;
    EXPECT_EQ(GbkToUtf8(decoded), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace tessaly::testing
