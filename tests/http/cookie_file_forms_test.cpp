/*
 * Tests how a cookie file's text becomes the Cookie header value for one request address at a
 * fixed time. RecogniseCookieFileForm tells a header value, a cookies.txt listing and a JSON
 * export apart by their shape. CookieValueForRequest keeps the cookies that match the address's
 * host, path, scheme and expiry, and joins them in file order as "name=value; ...".
 * CookieFileProblem describes what in a file was not understood. kNow is the time expiry is judged
 * against, so cases can sit on either side of it.
 */
#include "http/cookie_file_forms.h"

#include <string>

#include <gtest/gtest.h>

#include "base/gbk.h"

namespace tessaly::testing {
namespace {

constexpr std::int64_t kNow = 1800000000;  // 2027-01-15
// The address every case asks for, unless a case names another.
const char kPage[] = "https://detail.1688.com/offer/123456789012.html";

std::string Netscape(const std::string& lines) {
  // Prepends the cookies.txt header and a comment line, which are ahead of the cookie lines in
  // exported files.
  return "# Netscape HTTP Cookie File\n# https://curl.se/docs/http-cookies.html\n\n" + lines;
}

// One cookie line of a cookies.txt.
std::string Line(const std::string& domain, const std::string& subdomains, const std::string& path,
                 const std::string& secure, const std::string& expiry, const std::string& name,
                 const std::string& value) {
  // Fields in cookies.txt order, separated by tabs: domain, whether subdomains match, path,
  // secure, expiry in seconds, name, value.
  return domain + "\t" + subdomains + "\t" + path + "\t" + secure + "\t" + expiry + "\t" + name +
         "\t" + value + "\n";
}

TEST(CookieFileFormsTest, EachFormGivesTheCookieLineOfTheProductPage) {
  struct Case {
    const char* what;
    std::string content;
    std::string url;
    std::string expected;
  };
  // In the first cookies.txt case, three cookies are kept: the domain cookie, the host-only cookie
  // for the page's own host, and the one under "/offer". Dropped are a sibling host, "/offers"
  // (which is not the page's path), an expiry before kNow, another domain, and a bare ".com"
  // domain.
  const Case cases[] = {
      // A header value keeps today's form and rules; only a leading label goes.
      {"header value", "cna=abc; _tb_token_=t1", kPage, "cna=abc; _tb_token_=t1"},
      {"header value over lines", "a=1\r\nb=2\r\n", kPage, "a=1\r\nb=2\r\n"},
      {"label", "Cookie: a=1; b=2", kPage, "a=1; b=2"},
      {"label, any case and blanks", "  COOKIE :\ta=1", kPage, "a=1"},
      {"label after a line break", "\r\ncookie:a=1", kPage, "a=1"},
      {"only one label goes", "Cookie: Cookie: a=1", kPage, "Cookie: a=1"},
      {"a cookie named cookie is no label", "cookie=1; a=2", kPage, "cookie=1; a=2"},
      {"empty", "", kPage, ""},

      // cookies.txt
      {"netscape: domain, host-only, path, expiry",
       Netscape(Line(".1688.com", "TRUE", "/", "FALSE", "0", "cna", "abc") +
                Line("detail.1688.com", "FALSE", "/", "TRUE", "1900000000", "t", "1") +
                Line("login.1688.com", "FALSE", "/", "FALSE", "0", "sibling", "x") +
                Line(".1688.com", "TRUE", "/offer", "FALSE", "0", "under", "y") +
                Line(".1688.com", "TRUE", "/offers", "FALSE", "0", "other-path", "z") +
                Line(".1688.com", "TRUE", "/", "FALSE", "1700000000", "expired", "e") +
                Line(".taobao.com", "TRUE", "/", "FALSE", "0", "foreign", "f") +
                Line(".com", "TRUE", "/", "FALSE", "0", "suffix", "s")),
       kPage, "cna=abc; t=1; under=y"},
      {"netscape: HttpOnly lines are cookies, CRLF lines",
       "#HttpOnly_.1688.com\tTRUE\t/\tTRUE\t0\tsid\t42\r\n# comment\r\n\r\n"
       ".1688.com\tTRUE\t/\tFALSE\t0\tcna\tabc\r\n",
       kPage, "sid=42; cna=abc"},
      {"netscape without its header line", Line(".1688.com", "TRUE", "/", "FALSE", "0", "a", "1"),
       kPage, "a=1"},
      {"netscape: old Mac line ends, CR alone",
       "# Netscape HTTP Cookie File\r#HttpOnly_.1688.com\tTRUE\t/\tTRUE\t0\tsid\t42\r\r"
       ".1688.com\tTRUE\t/\tFALSE\t0\tcna\tabc\r",
       kPage, "sid=42; cna=abc"},
      {"netscape: a secure cookie stays off plain http",
       Netscape(Line(".1688.com", "TRUE", "/", "TRUE", "0", "s", "1") +
                Line(".1688.com", "TRUE", "/", "FALSE", "0", "p", "2")),
       "http://detail.1688.com/offer/1.html", "p=2"},
      {"netscape: nothing for the host",
       Netscape(Line(".taobao.com", "TRUE", "/", "FALSE", "0", "a", "1")), kPage, ""},
      {"netscape: lines that are no cookies are skipped",
       Netscape("not a cookie\n" + Line(".1688.com", "TRUE", "/", "FALSE", "soon", "bad", "1") +
                Line(".1688.com", "TRUE", "/", "FALSE", "0", "good", "1")),
       kPage, "good=1"},
      {"netscape: a look-alike host gets nothing",
       Netscape(Line(".1688.com", "TRUE", "/", "FALSE", "0", "a", "1")),
       "https://x1688.com/offer/1.html", ""},

      // JSON exports
      {"json: Cookie-Editor",
       R"([{"domain":".1688.com","expirationDate":1900000000.5,"hostOnly":false,"httpOnly":false,
            "name":"cna","path":"/","sameSite":"no_restriction","secure":true,"session":false,
            "storeId":"0","value":"abc"},
           {"domain":"detail.1688.com","hostOnly":true,"name":"h","path":"/","secure":false,
            "session":true,"value":"1"},
           {"domain":"login.1688.com","hostOnly":true,"name":"sibling","path":"/","session":true,
            "value":"x"},
           {"domain":".1688.com","expirationDate":1700000000.25,"hostOnly":false,"name":"old",
            "path":"/","session":false,"value":"e"},
           {"domain":".1688.com","expirationDate":1800000000.5,"hostOnly":false,"name":"just",
            "path":"/","session":false,"value":"later"},
           {"domain":".taobao.com","hostOnly":false,"name":"foreign","path":"/","session":true,
            "value":"f"}])",
       kPage, "cna=abc; h=1; just=later"},
      {"json: EditThisCookie, expiry 0 and none are session cookies",
       R"([{"domain":".1688.com","expirationDate":0,"hostOnly":false,"name":"zero","path":"/","value":"0"},
           {"domain":".1688.com","hostOnly":false,"name":"none","path":"/offer/","value":"1"},
           {"domain":".1688.com","hostOnly":false,"name":"deep","path":"/offer/x","value":"2"}])",
       kPage, "zero=0; none=1"},
      {"json: not an array of cookies", R"([1, "x", {"name":"no-domain","value":"v"}])", kPage, ""},
      {"json: broken", R"([{"name":"a")", kPage, ""},
      {"json: empty array", "  []", kPage, ""},
  };
  // In the JSON cases, an expiry half a second after kNow is still live, while an expiry of 0 or
  // none is a session cookie. The path "/offer/" matches the page but "/offer/x" does not. Entries
  // without a domain, non-objects and broken text give nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CookieValueForRequest(c.content, c.url, kNow), c.expected);
  }
}

TEST(CookieFileFormsTest, FormIsToldByShape) {
  struct Case {
    std::string content;
    CookieFileForm form;
  };
  // A tab alone does not make a cookies.txt, but one full cookie line anywhere does. Whitespace
  // before "[" still means JSON, and empty text is a header value.
  const Case cases[] = {
      {"a=1; b=2", CookieFileForm::kHeaderValue},
      {"Cookie: a=1", CookieFileForm::kHeaderValue},
      {"", CookieFileForm::kHeaderValue},
      {"a=1\tb=2", CookieFileForm::kHeaderValue},  // a tab is no cookies.txt yet
      {"\r\n  [ {} ]", CookieFileForm::kJson},
      {"# Netscape HTTP Cookie File\n", CookieFileForm::kNetscape},
      {"#HttpOnly_.1688.com\tTRUE\t/\tTRUE\t0\tsid\t42", CookieFileForm::kNetscape},
      {"a=1\n.1688.com\tTRUE\t/\tFALSE\t0\tb\t2", CookieFileForm::kNetscape},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RecogniseCookieFileForm(c.content), c.form) << c.content;
  }
}

TEST(CookieFileFormsTest, ProblemsOfAFileAreToldNotGuessed) {
  // A header value and a well-formed cookies.txt give an empty problem text. The other problems
  // are matched by a phrase that carries their count.
  EXPECT_EQ(CookieFileProblem("cna=abc"), "");
  EXPECT_EQ(CookieFileProblem(Netscape(Line(".1688.com", "TRUE", "/", "FALSE", "0", "a", "1"))),
            "");
  EXPECT_NE(CookieFileProblem(R"([{"name":"a")").find("not a JSON array"), std::string::npos);
  EXPECT_NE(CookieFileProblem(Netscape("a=1\n")).find("1 line is not a cookie"), std::string::npos);
  EXPECT_NE(CookieFileProblem(R"([{"value":"1"}, 2])").find("2 entries have"), std::string::npos);
}

TEST(CookieFileFormsTest, GbkValuesOfAJsonExportComeBackAsTheyWere) {
  // The JSON export is given in GBK rather than UTF-8, and the name and value come back byte for
  // byte in GBK.
  const std::string content =
      Utf8ToGbk(R"([{"domain":".1688.com","name":"城市","path":"/","value":"杭州"}])");
  EXPECT_EQ(CookieValueForRequest(content, kPage, kNow), Utf8ToGbk("城市=杭州"));
}

}  // namespace
}  // namespace tessaly::testing
