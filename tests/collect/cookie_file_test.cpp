#include "collect/cookie_file.h"

#include <ctime>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "base/gbk.h"
#include "collect/cookie_file_check.h"
#include "collect/run_context.h"
#include "support/temp_dir.h"
#include "text/text_file.h"

namespace tessaly::testing {
namespace {

namespace fs = std::filesystem;

std::string Utf16(const std::string& ascii, bool bigEndian = false) {
  std::string bytes;
  for (const char c : ascii) bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  return bytes;
}

class CookieFileTest : public ::testing::Test {
 protected:
  std::string File() const { return run_directory_.Join("阿里cookies.txt"); }

  TempDir run_directory_;
  RunContext context_{run_directory_.gbk_path()};
};

// UTF-16 is told before the zero byte rule applies: read as bytes up to the first
// zero, it would be its first character alone.
TEST_F(CookieFileTest, IsReadUpToItsFirstZeroInEveryEncoding) {
  const std::string zero(1, '\0');
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;  // UTF-8
  };
  const Case cases[] = {
      {"GBK", "cna=abc; t=1" + zero + "junk", "cna=abc; t=1"},
      {"UTF-16 little-endian without a mark", Utf16("cna=abc; t=1"), "cna=abc; t=1"},
      {"UTF-16 big-endian without a mark", Utf16("cna=abc; t=1", true), "cna=abc; t=1"},
      {"UTF-16 without a mark, up to a zero character", Utf16("cna=abc" + zero + "junk"),
       "cna=abc"},
      {"UTF-16 with a mark", "\xFF\xFE" + Utf16("cna=abc"), "cna=abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteNativeFile(File(), c.bytes);
    EXPECT_EQ(GbkToUtf8(ReadCookieFile(context_)), c.text);
    EXPECT_EQ(GbkToUtf8(CurrentCookieFile(context_)->content.ValueFor(
                  "https://detail.1688.com/offer/123456789012.html", 0)),
              c.text);
  }
}

TEST_F(CookieFileTest, AFileOverTheLimitReadsAsUnreadable) {
  WriteNativeFile(File(), "cna=abc");
  fs::resize_file(NativePath(File()), kTextFileLimit + 1);  // a hole: nothing is written

  EXPECT_EQ(ReadCookieFile(context_), "");
  EXPECT_TRUE(CurrentCookieFile(context_)->tooLarge);
  EXPECT_EQ(
      CurrentCookieFile(context_)->content.ValueFor("https://detail.1688.com/offer/1.html", 0), "");
}

// What the app and the collector say before a run: only what keeps the run from
// getting past the wall is a fault, and a cookie header value is taken as it stands.
TEST_F(CookieFileTest, FaultsAreToldBeforeTheRun) {
  const std::string netscape = "# Netscape HTTP Cookie File\n\n";
  const std::string live = std::to_string(std::time(nullptr) + 86400);
  struct Case {
    const char* what;
    std::string content;  // nothing: no file at all
    bool exists;
    CookieFileFault fault;
  };
  const Case cases[] = {
      {"no file", "", false, CookieFileFault::kMissingOrEmpty},
      {"an empty file", "", true, CookieFileFault::kMissingOrEmpty},
      {"blank lines", " \r\n\t\r\n", true, CookieFileFault::kMissingOrEmpty},
      {"a header value", "cna=abc; t=1", true, CookieFileFault::kNone},
      {"any header value, even one no browser sends", "not a cookie at all", true,
       CookieFileFault::kNone},
      {"a JSON export cut short", R"([{"name":"cna","value":"abc","domain":".1688.com")", true,
       CookieFileFault::kUnreadable},
      {"a JSON document that is no array", "[1, 2", true, CookieFileFault::kUnreadable},
      {"a JSON array of things that are no cookies", R"([{"value":"abc"}, 3])", true,
       CookieFileFault::kUnreadable},
      {"a cookies.txt whose only cookie line was cut short",
       netscape + ".1688.com\tTRUE\t/\tFALSE\t", true, CookieFileFault::kUnreadable},
      {"an empty JSON array", "[]", true, CookieFileFault::kNoMarketplaceCookie},
      {"a cookies.txt of comments", netscape, true, CookieFileFault::kNoMarketplaceCookie},
      {"a JSON export of another site", R"([{"name":"a","value":"1","domain":".taobao.com"}])",
       true, CookieFileFault::kNoMarketplaceCookie},
      {"a cookies.txt whose marketplace cookies have expired",
       netscape + ".1688.com\tTRUE\t/\tFALSE\t1000\tcna\tabc\n", true,
       CookieFileFault::kNoMarketplaceCookie},
      {"a JSON export with a marketplace cookie",
       R"([{"name":"a","value":"1","domain":".taobao.com"},)"
       R"({"name":"cna","value":"abc","domain":".1688.com"}])",
       true, CookieFileFault::kNone},
      {"a cookies.txt with a live marketplace cookie beside a broken line",
       netscape + "broken line\n.1688.com\tTRUE\t/\tTRUE\t" + live + "\tcna\tabc\n", true,
       CookieFileFault::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(NativePath(File()));
    if (c.exists) WriteNativeFile(File(), c.content);
    EXPECT_EQ(CurrentCookieFileFault(context_), c.fault);
  }
}

}  // namespace
}  // namespace tessaly::testing
