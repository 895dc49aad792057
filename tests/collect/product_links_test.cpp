/*
 * Checks how the pasted link box is read: the product ids and share links it names, in the order
 * they stand, the lines that name the marketplace without giving an id, and the id a followed
 * share link leads to. Boxes are written in UTF-8 and turned into GBK before reading, and the
 * helpers turn results back so failures stay readable.
 */
#include "collect/product_links.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/gbk.h"

namespace tessaly {
namespace {

// A link as "id" or "share:<address>", in UTF-8.
std::vector<std::string> Links(const std::string& box) {
  std::vector<std::string> links;
  for (const ProductLink& link : ReadLinkBox(Utf8ToGbk(box)).links) {
    links.push_back(link.shareAddress.empty() ? GbkToUtf8(link.id)
                                              : "share:" + GbkToUtf8(link.shareAddress));
  }
  return links;
}

std::vector<std::string> LinesWithoutId(const std::string& box) {
  std::vector<std::string> lines;
  for (const Text& line : ReadLinkBox(Utf8ToGbk(box)).linesWithoutId)
    lines.push_back(GbkToUtf8(line));
  return lines;
}

// The cases fix the id length the reader takes: 5 digits and 17 are refused, 6, 11, 12, 13 and 16
// are taken, and a 19-digit run names nothing at all. The case of ".html" and "offerId" does not
// matter, and a letter just before the digits does not stop them.
TEST(ProductLinksTest, IdsOfAnyLengthAndEveryForm) {
  struct Case {
    const char* name;
    std::string box;
    std::vector<std::string> links;
  };
  // The same id twice in one link counts once, but two links count twice even when alike; in the
  // checked link only the first id counts, not the one in its query.
  const Case cases[] = {
      {"twelve digits", "https://detail.1688.com/offer/612345678901.html", {"612345678901"}},
      {"thirteen digits are the whole id",
       "https://detail.1688.com/offer/1007511748868.html?spm=a26352.13672862.0.0",
       {"1007511748868"}},
      {"eleven digits", "https://detail.1688.com/offer/41537815714.html#desc", {"41537815714"}},
      {"the ending in capitals", "612345678901.HTML", {"612345678901"}},
      {"a letter before the digits", "x1007511748868.html", {"1007511748868"}},
      {"a run longer than any id names nothing", "1234567890123456789.html", {}},
      {"a run shorter than any id names nothing", "https://detail.1688.com/offer/12345.html", {}},
      {"sixteen and six digits",
       "1234567890123456.html 123456.html",
       {"1234567890123456", "123456"}},
      {"the phone detail address",
       "https://detail.m.1688.com/page/index.html?offerId=1007511748868&spm=x",
       {"1007511748868"}},
      {"offerId in another case and index.htm",
       "http://detail.m.1688.com/page/index.htm?OFFERID=41537815714",
       {"41537815714"}},
      {"offerId with too many digits", "index.html?offerId=12345678901234567", {}},
      {"the phone page", "https://m.1688.com/offer/1007511748868.html", {"1007511748868"}},
      {"an id twice in one link counts once",
       "https://m.1688.com/offer/612345678901.html?offerId=612345678901",
       {"612345678901"}},
      {"the same link twice on one line counts twice",
       "612345678901.html 612345678901.html",
       {"612345678901", "612345678901"}},
      {"links run together",
       "https://a.1688.com/offer/612345678901.htmlhttps://a.1688.com/offer/"
       "612345678901.html",
       {"612345678901", "612345678901"}},
      {"a link that met the check",
       "https://detail.1688.com/offer/1007511748868.html/_____tmd_____/punish?x5secdata=xd1__bx__"
       "detail.1688.com%2Foffer%2F999999999999.html&x5step=1",
       {"1007511748868"}},
      {"a share link alone",
       "https://qr.1688.com/s/7OnLCakq",
       {"share:https://qr.1688.com/s/7OnLCakq"}},
      {"a share link inside the app's sentence",
       "【阿里巴巴】纯棉T恤 复制￥AbC123￥打开手机阿里查看：https://qr.1688.com/s/7OnLCakq 别的",
       {"share:https://qr.1688.com/s/7OnLCakq"}},
      {"the share page's secret form",
       "https://qr.1688.com/share.html?secret=a1-B_2",
       {"share:https://qr.1688.com/share.html?secret=a1-B_2"}},
      {"in order of their place",
       "https://qr.1688.com/s/first\n612345678901.html offerId=41537815714",
       {"share:https://qr.1688.com/s/first", "612345678901", "41537815714"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Links(c.box), c.links) << c.name;
}

// Listed are lines naming the marketplace with no id, trimmed of spaces and CR, each once even
// when the same line comes twice. Not listed are a line with an id, a line with no link, and a
// share link, which is read as a link.
TEST(ProductLinksTest, LinesThatNameTheMarketplaceWithoutAProduct) {
  const std::string box =
      "https://detail.1688.com/offer/612345678901.html\r\n"
      "  https://detail.1688.com/offer/12345.html  \r\n"
      "some notes without a link\n"
      "https://shop.1688.com/page/index.htm\n"
      "https://detail.1688.com/offer/12345.html\n"
      "https://qr.1688.com/s/abc\n";
  EXPECT_EQ(LinesWithoutId(box),
            (std::vector<std::string>{"https://detail.1688.com/offer/12345.html",
                                      "https://shop.1688.com/page/index.htm"}));
  EXPECT_TRUE(LinesWithoutId("").empty());
}

// The id is taken from the address the share link ended at, or else from its body, through a
// script's address or an offerId; a page address that is no product's, or a body with neither,
// gives an empty string.
TEST(ProductLinksTest, TheProductAShareLinkLeadsTo) {
  struct Case {
    const char* name;
    std::string finalAddress;
    std::string body;
    std::string id;
  };
  const Case cases[] = {
      {"the address it ended at", "https://detail.1688.com/offer/1007511748868.html", "",
       "1007511748868"},
      {"the phone address it ended at",
       "https://detail.m.1688.com/page/index.html?offerId=41537815714", "", "41537815714"},
      {"sent on by script", "https://qr.1688.com/s/x",
       "<script>location.replace('https://m.1688.com/offer/612345678901.html?a=1')</script>",
       "612345678901"},
      {"offerId in the body", "https://qr.1688.com/s/x",
       "var u='index.html?offerId=1007511748868';", "1007511748868"},
      {"other pages in the body are no product", "https://qr.1688.com/s/x",
       "<a href=\"/page/20240101.html\">x</a>", ""},
      {"nothing", "https://qr.1688.com/s/x", "<p>该分享已失效</p>", ""},
  };
  for (const Case& c : cases) {
    // Only the body is turned into GBK; the final address is passed as written.
    EXPECT_EQ(GbkToUtf8(SharedProductId(c.finalAddress, Utf8ToGbk(c.body))), c.id) << c.name;
  }
}

}  // namespace
}  // namespace tessaly
