#include "collect/cookie_file.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "text/gbk.h"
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

  TempDir run_directory_{true};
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
    EXPECT_EQ(GbkToUtf8(ReadCookieFile()), c.text);
    EXPECT_EQ(GbkToUtf8(CurrentCookieFile()->content.ValueFor(
                  "https://detail.1688.com/offer/123456789012.html", 0)),
              c.text);
  }
}

TEST_F(CookieFileTest, AFileOverTheLimitReadsAsUnreadable) {
  WriteNativeFile(File(), "cna=abc");
  fs::resize_file(NativePath(File()), kTextFileLimit + 1);  // a hole: nothing is written

  EXPECT_EQ(ReadCookieFile(), "");
  EXPECT_TRUE(CurrentCookieFile()->tooLarge);
  EXPECT_EQ(CurrentCookieFile()->content.ValueFor("https://detail.1688.com/offer/1.html", 0), "");
}

}  // namespace
}  // namespace tessaly::testing
