/*
 * Checks the cookie-string helpers and the response-header scanner against sample inputs.
 * MergeCookies is driven by a parameter table. In it, new items come before old ones, deleted
 * items vanish, and the old string is rewritten in place. The name, de-duplication and search
 * helpers get direct checks. The ScanResponseHeaders tests feed raw header blocks and inspect four
 * things: the returned-cookie variable, the location out-value, the optional supplied cookies, and
 * the header text itself, which comes back with Set-Cookie spelled one way. No test shares state
 * with another.
 */
#include "http/cookie_merge.h"

#include <string>

#include <gtest/gtest.h>

#include "http/response_header_scan.h"

namespace tessaly {
namespace {

// One table row. name becomes the gtest suffix, so it must be unique and usable as an identifier.
// merged is both the expected return value and the expected new content of oldCookies.
struct MergeCase {
  const char* name;
  Text oldCookies;
  Text newCookies;
  Text merged;
};

class MergeCookiesTest : public ::testing::TestWithParam<MergeCase> {};

// Copies are taken because MergeCookies writes through both arguments. oldCookies ends up equal to
// the result. newCookies comes back without any blank, as row one shows: its "b=3; c=deleted"
// holds a space before the call and none after.
TEST_P(MergeCookiesTest, MergesNewBeforeOld) {
  const MergeCase& c = GetParam();
  Text oldCookies = c.oldCookies;
  Text newCookies = c.newCookies;
  EXPECT_EQ(MergeCookies(oldCookies, newCookies), c.merged);
  EXPECT_EQ(oldCookies, c.merged);
  EXPECT_EQ(newCookies.find(' '), Text::npos);
}

// Row one traced: the new items b=3 and c=deleted come first, and c=deleted is a deletion, so it
// drops out. Old b=2 is shadowed by the new b, while old a=1 stays, giving "b=3; a=1". Two new
// items of one name are both kept. Among old items only the first of a name survives. An empty
// item between semicolons stays as an empty slot.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeCookiesTest,
    ::testing::Values(MergeCase{"new_replaces_old_and_deletes", "a=1; b=2", "b=3; c=deleted",
                                "b=3; a=1"},
                      MergeCase{"deletion_removes_old", "c=5", "c=deleted", ""},
                      MergeCase{"normalises_spacing", "a=1;b=2", "", "a=1; b=2"},
                      MergeCase{"blanks_inside_values_go", "k=x y", "", "k=xy"},
                      MergeCase{"same_item_twice_once", "a=1;a=1", "", "a=1"},
                      MergeCase{"servers_two_values_stay", "", "a=1;a=2", "a=1; a=2"},
                      MergeCase{"first_old_of_a_name_wins", "a=1;a=2", "", "a=1"},
                      MergeCase{"empty_item_between_semicolons", "a=1;;b=2", "", "a=1; ; b=2"},
                      MergeCase{"item_without_equals_is_its_name", "flag;x=1", "flag", "flag; x=1"},
                      MergeCase{"both_empty", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The name is the text before the first '=' with blanks trimmed, or the whole item when it has no
// '='. HasCookieName compares case-sensitively, so "A" does not match "a".
TEST(CookieHelpersTest, NameIsTrimmedTextBeforeFirstEquals) {
  EXPECT_EQ(CookieName(" a =1=2"), "a");
  EXPECT_EQ(CookieName("flag"), "flag");
  EXPECT_TRUE(HasCookieName({"x=1", "a=2"}, "a"));
  EXPECT_FALSE(HasCookieName({"A=2"}, "a"));
}

// JoinDistinct keeps the first occurrence of each item in its original order. FindItem gives the
// index of the last match, here 2 for the second "b", and -1 when there is none, again
// case-sensitively.
TEST(CookieHelpersTest, JoinDistinctAndFindItem) {
  EXPECT_EQ(JoinDistinct("a; b; a; c; b", "; "), "a; b; c");
  EXPECT_EQ(JoinDistinct("", "; "), "");
  EXPECT_EQ(FindItem({"a", "b", "b"}, "b"), 2);
  EXPECT_EQ(FindItem({"a"}, "A"), -1);
}

// Set-Cookie lines match in any letter case. Each contributes only its name=value part, cut at the
// first ';', joined with "; ". When Location appears twice the later one wins. Only Set-Cookie
// lines are respelled in the header text; "LOCATION" stays as sent.
TEST(ScanResponseHeadersTest, CollectsCookiesAndLocation) {
  Text headers =
      "HTTP/1.1 302 Found\r\nset-cookie: a=1; Path=/\r\nSET-COOKIE: b=2\r\nLOCATION: /x\r\n"
      "Location: /next\r\n\r\n";
  Text returned;
  Text location;
  ScanResponseHeaders(headers, returned, &location, nullptr, true);
  EXPECT_EQ(returned, "a=1; b=2");
  EXPECT_EQ(location, "/next");
  EXPECT_EQ(headers,
            "HTTP/1.1 302 Found\r\nSet-Cookie: a=1; Path=/\r\nSet-Cookie: b=2\r\nLOCATION: /x\r\n"
            "Location: /next\r\n\r\n");
}

// The callback passed last is called while the lines are scanned. The test pins only a floor of
// three calls for this three-line block, not an exact count.
TEST(ScanResponseHeadersTest, LetsEventsThroughOncePerLine) {
  Text headers = "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nContent-Length: 0\r\n\r\n";
  Text returned;
  int pumped = 0;
  ScanResponseHeaders(headers, returned, nullptr, nullptr, true, [&pumped] { ++pumped; });
  EXPECT_EQ(returned, "a=1");
  EXPECT_GE(pumped, 3);
}

// When no line matches, location keeps what it held rather than being cleared.
TEST(ScanResponseHeadersTest, WithoutCookiesOrLocationLeavesValuesAlone) {
  Text headers = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
  Text returned;
  Text location = "kept";
  ScanResponseHeaders(headers, returned, &location, nullptr, true);
  EXPECT_EQ(returned, "");
  EXPECT_EQ(location, "kept");
}

// returned is appended to, not replaced: "a=1; " plus "b=2" gives "a=1; b=2".
TEST(ScanResponseHeadersTest, AppendsToWhatTheVariableHeld) {
  Text headers = "HTTP/1.1 200 OK\r\nSet-Cookie: b=2\r\n\r\n";
  Text returned = "a=1; ";
  ScanResponseHeaders(headers, returned, nullptr, nullptr, true);
  EXPECT_EQ(returned, "a=1; b=2");
  // Nothing appended: the earlier value keeps its last bytes.
  Text plain = "HTTP/1.1 200 OK\r\n\r\n";
  // With no Set-Cookie line, previous still reads "x=1" afterwards.
  Text previous = "x=1";
  ScanResponseHeaders(plain, previous, nullptr, nullptr, true);
  EXPECT_EQ(previous, "x=1");
}

// With a cookies pointer and the merge flag true, the collected items are merged into the supplied
// string as MergeCookies does, and returned ends up equal to it. In row one, c=deleted removes old
// c=4, and new b=3 is placed before old a=1.
TEST(ScanResponseHeadersTest, MergesIntoSuppliedCookies) {
  const struct {
    const char* headers;
    const char* cookies;
    const char* merged;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\nSet-Cookie: b=3; Path=/\r\nSet-Cookie: c=deleted\r\n\r\n",
       "a=1;b=2; c=4", "b=3; a=1"},
      // No Set-Cookie line: the supplied value comes back normalised.
      {"HTTP/1.1 200 OK\r\n\r\n", "a=1;b=2", "a=1; b=2"},
  };
  for (const auto& c : cases) {
    Text headers = c.headers;
    Text returned;
    Text cookies = c.cookies;
    ScanResponseHeaders(headers, returned, nullptr, &cookies, true);
    EXPECT_EQ(returned, c.merged) << c.cookies;
    EXPECT_EQ(cookies, c.merged) << c.cookies;
  }
}

// With the merge flag false, the supplied cookies stay as they were. returned holds the raw
// collected items, deletion markers included.
TEST(ScanResponseHeadersTest, WithoutMergeTheSuppliedCookiesStay) {
  Text headers = "HTTP/1.1 200 OK\r\nSet-Cookie: b=3; Path=/\r\nSet-Cookie: c=deleted\r\n\r\n";
  Text returned;
  Text cookies = "a=1;b=2";
  ScanResponseHeaders(headers, returned, nullptr, &cookies, false);
  EXPECT_EQ(returned, "b=3; c=deleted");
  EXPECT_EQ(cookies, "a=1;b=2");
}

}  // namespace
}  // namespace tessaly
