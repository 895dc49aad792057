/*
 * Checks that PatternMatcher finds, groups and replaces as an ECMAScript RegExp would, on GBK
 * text. Each test runs Search with flags for case, multiline and global; by default case is
 * ignored and the search is multiline and global. It then reads the results through MatchCount,
 * the 1-based MatchText and SubMatchText, GetPattern and Replace. The tables cover a character
 * model in which a two-byte GBK character is one unit, so its second byte never counts as a
 * letter, digit or word character. They also cover the handling of \s, \S and \v, rejected
 * patterns, and a work bound that stops a runaway search while keeping the matches found before
 * it.
 */
#include "text/pattern_matcher.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/gbk.h"
#include "collect/page_patterns.h"
#include "http/response_decoding.h"

namespace tessaly {
namespace {

// Twelve digits before ".html": a fixed-length run that a longer one holds too.
constexpr char kTwelveDigitLink[] = "\\d{12}[.]html";

// Traditional characters whose GBK second byte is an ASCII letter or "_":
// 圖 = 88 44 ("D"), 說 = D5 66 ("f"), 時 = 95 72 ("r"), 體 = F3 77 ("w"),
// 開 = E9 5F ("_"). A byte-level engine sees letters in them.
const Text kPicture = "\x88\x44";
// Four two-byte characters in a row, with no ASCII between them. Any letter match inside this text
// could only come from their second bytes.
const Text kLetterTrailText = "\x88\x44\xD5\x66\x95\x72\xF3\x77";
const Text kUnderscoreTrail = "\xE9\x5F";

// Matches are numbered from 1 to MatchCount, so this lists each match in order; index 0 is not a
// match.
std::vector<Text> AllMatches(const PatternMatcher& matcher) {
  std::vector<Text> matches;
  for (int i = 1; i <= matcher.MatchCount(); ++i) matches.push_back(matcher.MatchText(i));
  return matches;
}

// One row of a search table. The member defaults give the same settings as Search's defaults: case
// ignored, multiline, global.
struct SearchCase {
  const char* name;
  Text pattern;
  Text subject;
  std::vector<Text> expected;
  bool caseSensitive = false;
  bool multiline = true;
  bool global = true;
};

TEST(PatternMatcherTest, FindsTheMatchesEcmaScriptFinds) {
  // The expected lists are what a JavaScript RegExp gives. A dot never crosses CR or LF. An empty
  // match moves on by one whole character, so after the empty match before 中 the next try starts
  // at "xx". Invalid GBK bytes in the subject are passed over without ending the search.
  const SearchCase cases[] = {
      {"product links, the second extension in capitals",
       kTwelveDigitLink,
       "https://detail.1688.com/offer/612345678901.html?spm=a\r\n"
       "https://detail.1688.com/offer/598765432109.HTML\r\n",
       {"612345678901.html", "598765432109.HTML"}},
      {"13 digits match on their last twelve",
       kTwelveDigitLink,
       "offer/1234567890123.html",
       {"234567890123.html"}},
      {"case-sensitive search keeps the capitals out",
       kTwelveDigitLink,
       "612345678901.html 598765432109.HTML",
       {"612345678901.html"},
       true},
      {"lazy pattern ends each match at the first address's end",
       kDescriptionPicturePattern,
       "<img src=\"https://cbu01.alicdn.com/img/ibank/O1CN01a.jpg\"><img "
       "src=\"https://cbu01.alicdn.com/img/ibank/O1CN01b.png\">",
       {"https://cbu01.alicdn.com/img/ibank/O1CN01a.jpg",
        "https://cbu01.alicdn.com/img/ibank/O1CN01b.png"}},
      {"main image pattern",
       kGalleryPicturePattern,
       "\"https://cbu01.alicdn.com/img/ibank/2019/1_2.400x400.jpg\",\"https://cbu01.alicdn.com/"
       "img/ibank/O1CN01x.jpg\"",
       {"https://cbu01.alicdn.com/img/ibank/2019/1_2.400x400.jpg"}},
      {"dot does not cross CRLF", "a.b", "a\r\nb", {}},
      {"dot does not cross LF", "a.*b", "a\nb", {}},
      {"dot does not cross CR", "a.*b", "a\rb", {}},
      {"lazy pattern does not cross a line break",
       kDescriptionPicturePattern,
       "https://cbu01.alicdn\r\n.com.jpg",
       {}},
      {"dot takes a Chinese character whole", "a.b", "a中b"_gbk, {"a中b"_gbk}},
      {"letter range never inside Chinese text",
       "[a-zA-Z]{3}",
       kLetterTrailText + kPicture + "jp" + kPicture + "jpg",
       {"jpg"}},
      {"ignoring case does not let Chinese in", "[a-z]{2}", kLetterTrailText + "x", {}},
      {"\\w never takes a Chinese character",
       "\\w+",
       kUnderscoreTrail + "ab" + kLetterTrailText,
       {"ab"}},
      {"\\d is ASCII only", "\\d+", "１２3"_gbk, {"3"}},
      {"multiline ^ at every line start", "^\\d+", "12 a\r\n34 b\n56", {"12", "34", "56"}},
      {"single-line ^ only at the start", "^\\d+", "12 a\r\n34 b", {"12"}, false, false},
      {"multiline $ before CRLF", "\\d$", "a1\r\nb2", {"1", "2"}},
      {"single-line $ only at the very end", "\\d$", "a1\n", {}, false, false},
      {"non-global keeps the first match only", "\\d", "a1b2c3", {"1"}, false, true, false},
      {"empty matches advance one character", "x*", "中xx"_gbk, {"", "xx", ""}},
      {"lazy empty matches", "a*?", "aa", {"", "", ""}},
      {"\\u escape names a character", "\\u4e2d\\x41", "a中A"_gbk, {"中A"_gbk}},
      {"nothing found", kTwelveDigitLink, "no links here", {}},
      {"invalid GBK in the subject does not stop the search",
       kTwelveDigitLink,
       "\xFF\x81 offer/612345678901.html \x80\xFF",
       {"612345678901.html"}},
      {"subject ending in a lone lead byte", "html", "612345678901.html\xB0", {"html"}},
  };
  // Besides the matches, each row checks that MatchText answers "" outside 1 to MatchCount. For
  // example, with two matches both index 0 and index 3 give "".
  for (const SearchCase& c : cases) {
    PatternMatcher matcher;
    // Search returns true when the pattern compiled and the search ran to the end, even when
    // nothing was found.
    EXPECT_TRUE(matcher.Search(c.pattern, c.subject, c.caseSensitive, c.multiline, c.global))
        << c.name;
    EXPECT_EQ(AllMatches(matcher), c.expected) << c.name;
    EXPECT_EQ(matcher.MatchText(0), "") << c.name;
    EXPECT_EQ(matcher.MatchText(matcher.MatchCount() + 1), "") << c.name;
  }
}

// Where PCRE2's own reading of a pattern differs from ECMAScript's.
TEST(PatternMatcherTest, ReadsSpacesVerticalTabAndLineStartsAsEcmaScriptDoes) {
  // The full-width space is a two-byte character. ECMAScript's \s includes it, so the matcher must
  // take the pair as one space.
  const Text wide = "　"_gbk;  // U+3000, the full-width space
  ASSERT_EQ(wide, "\xA1\xA1");
  // \s and \S are tested bare, inside classes, negated, beside other class members and with case
  // ignored, because each of these forms must take in the two-byte space. "\\\\s" is a literal
  // backslash followed by s and must stay as it is. ECMAScript's \v means the vertical tab only.
  const SearchCase cases[] = {
      {"\\s takes the full-width space", "a\\sb", "a" + wide + "b", {"a" + wide + "b"}},
      {"\\s takes the ASCII white space",
       "\\s",
       "\t\n\v\f\r x",
       {"\t", "\n", "\v", "\f", "\r", " "}},
      {"\\S stops at the full-width space", "\\S+", "ab" + wide + "cd中"_gbk, {"ab", "cd中"_gbk}},
      {"\\s in a class with \\d", "[\\s\\d]+", "x1" + wide + "2 y", {"1" + wide + "2 "}},
      {"\\s in a negated class", "[^\\s]+", "ab" + wide + "cd", {"ab", "cd"}},
      {"\\S in a class", "[\\S]+", "ab" + wide + "c\td", {"ab", "c", "d"}},
      {"\\S in a class with more", "[\\S ]+", "ab c" + wide + "d", {"ab c", "d"}},
      {"\\S in a negated class", "[^\\S]+", "a" + wide + " b", {wide + " "}},
      {"\\S in a class, ignoring case", "[\\Sx]+", "AB" + wide + "x", {"AB", "x"}},
      {"escaped backslash before s", "\\\\s", "\\s " + wide, {"\\s"}},
      {"escaped backslash before s in a class", "[\\\\s]+", "a\\s" + wide, {"\\s"}},
      {"class closed before \\s", "[a]\\s", "a" + wide, {"a" + wide}},
      {"\\v is the vertical tab alone", "\\v", "a\vb\nc\rd\f", {"\v"}},
      {"\\v in a class", "[\\v]", "\n\v\r", {"\v"}},
      {"multiline ^ after a final line break", "^x*", "a\nx\n", {"", "x", ""}},
      {"single-line ^ not after a final line break", "^", "a\n", {""}, false, false},
  };
  for (const SearchCase& c : cases) {
    PatternMatcher matcher;
    EXPECT_TRUE(matcher.Search(c.pattern, c.subject, c.caseSensitive, c.multiline, c.global))
        << c.name;
    EXPECT_EQ(AllMatches(matcher), c.expected) << c.name;
    // The pattern is rewritten for the engine only.
    EXPECT_EQ(matcher.GetPattern(), c.pattern) << c.name;
  }
}

TEST(PatternMatcherTest, DefaultsIgnoreCaseAndFindEveryLineOfEveryMatch) {
  PatternMatcher matcher;
  // With the defaults, ^ also matches after the line break, and a matches A.
  ASSERT_TRUE(matcher.Search("^a\\d", "A1 a2\nA3"));
  EXPECT_EQ(AllMatches(matcher), (std::vector<Text>{"A1", "A3"}));
}

TEST(PatternMatcherTest, CapturesTheDeclaredCharset) {
  PatternMatcher matcher;
  ASSERT_TRUE(matcher.Search(
      kCharsetDeclarationPattern,
      "<HTML><HEAD><META HTTP-EQUIV='Content-Type' CONTENT='text/html; CHARSET=UTF-8'>"));
  // Group 1 of kCharsetDeclarationPattern holds the charset name, in the case the page wrote it.
  EXPECT_EQ(matcher.SubMatchText(1, 1), "UTF-8");
  ASSERT_TRUE(matcher.Search(kCharsetDeclarationPattern, "<meta charset=\"gbk\" />"));
  EXPECT_EQ(matcher.SubMatchText(1, 1), "gbk");
}

TEST(PatternMatcherTest, AnswersAboutGroups) {
  PatternMatcher matcher;
  // The three alternatives give three matches: "1" with group 2 unset, "2x" with both groups set,
  // and "中" with only group 3 set. An unset group answers "", just as an out-of-range match or
  // group number does.
  ASSERT_TRUE(matcher.Search("(\\d)(x)?|(中)"_gbk, "1 2x 中"_gbk));
  ASSERT_EQ(matcher.MatchCount(), 3);
  EXPECT_EQ(matcher.SubMatchCount(), 3);
  EXPECT_EQ(matcher.SubMatchText(1, 1), "1");
  EXPECT_EQ(matcher.SubMatchText(1, 2), "") << "group took no part";
  EXPECT_EQ(matcher.SubMatchText(2, 2), "x");
  EXPECT_EQ(matcher.SubMatchText(3, 1), "") << "group took no part";
  EXPECT_EQ(matcher.SubMatchText(3, 3), "中"_gbk);
  EXPECT_EQ(matcher.SubMatchText(1, 0), "");
  EXPECT_EQ(matcher.SubMatchText(1, 4), "");
  EXPECT_EQ(matcher.SubMatchText(0, 1), "");
  EXPECT_EQ(matcher.SubMatchText(4, 1), "");

  // A search that finds nothing still returns true. It also clears the previous search's matches,
  // so every count is 0 and every text is "".
  ASSERT_TRUE(matcher.Search("(a)", "bbb"));
  EXPECT_EQ(matcher.MatchCount(), 0);
  EXPECT_EQ(matcher.SubMatchCount(), 0);
  EXPECT_EQ(matcher.SubMatchText(1, 1), "");

  ASSERT_TRUE(matcher.Search("(a)", "a"));
  EXPECT_EQ(matcher.SubMatchText(1, 2), "") << "pattern has one group";
  EXPECT_EQ(matcher.SubMatchCount(), 1);
}

TEST(PatternMatcherTest, RejectedPatternLeavesNoMatches) {
  // Each of these patterns is refused at compile time. The successful search before it must leave
  // no matches behind, while GetPattern reports the refused pattern exactly as it was given.
  for (const Text bad : {"(", "a)", "[a", "a{2,1}", "\\C"}) {
    PatternMatcher matcher;
    ASSERT_TRUE(matcher.Search(kTwelveDigitLink, "612345678901.html"));
    ASSERT_EQ(matcher.MatchCount(), 1);
    EXPECT_FALSE(matcher.Search(bad, "612345678901.html (a")) << bad;
    EXPECT_EQ(matcher.MatchCount(), 0) << bad;
    EXPECT_EQ(matcher.MatchText(1), "") << bad;
    EXPECT_EQ(matcher.SubMatchCount(), 0) << bad;
    EXPECT_EQ(matcher.GetPattern(), bad) << bad;
    EXPECT_EQ(matcher.Replace("x"), "") << bad;
  }
}

TEST(PatternMatcherTest, QuoteMarkerStandsForADoubleQuoteOnlyWhenAsked) {
  // #引号 is the quote marker. It becomes a real double quote only when the sixth argument is true;
  // otherwise it is matched literally, which finds the second src instead of the first.
  const Text pattern = "src=#引号(.*?)#引号"_gbk;
  const Text subject = "<img src=\"a.jpg\"> src=#引号b.jpg#引号"_gbk;

  PatternMatcher matcher;
  // Unlike the \s rewriting, which GetPattern never shows, the quote marker's replacement is
  // visible in the reported pattern.
  ASSERT_TRUE(matcher.Search(pattern, subject, false, true, true, true));
  EXPECT_EQ(matcher.GetPattern(), "src=\"(.*?)\"");
  ASSERT_EQ(matcher.MatchCount(), 1);
  EXPECT_EQ(matcher.SubMatchText(1, 1), "a.jpg");

  ASSERT_TRUE(matcher.Search(pattern, subject));
  EXPECT_EQ(matcher.GetPattern(), pattern);
  ASSERT_EQ(matcher.MatchCount(), 1);
  EXPECT_EQ(matcher.SubMatchText(1, 1), "b.jpg");
}

// Before any search the matcher answers as it does after a refused pattern: empty pattern, no
// matches and an empty Replace.
TEST(PatternMatcherTest, GetPatternIsEmptyBeforeTheFirstSearch) {
  PatternMatcher matcher;
  EXPECT_EQ(matcher.GetPattern(), "");
  EXPECT_EQ(matcher.MatchCount(), 0);
  EXPECT_EQ(matcher.MatchText(1), "");
  EXPECT_EQ(matcher.Replace("x"), "");
}

struct ReplaceCase {
  const char* name;
  Text pattern;
  Text subject;
  Text replacement;
  Text expected;
  bool global = true;
};

TEST(PatternMatcherTest, ReplacesWithEcmaScriptReplacementPatterns) {
  // $& is the whole match, $` and $' the text before and after it, and $$ a dollar sign. "$01" is
  // group 1. "$10" falls back to group 1 followed by a literal 0, because the pattern has only one
  // group. "$2", "$0", "$x" and a lone "$" stay literal.
  const ReplaceCase cases[] = {
      {"whole match", "\\d+", "a1b22", "[$&]", "a[1]b[22]"},
      {"first group", "(\\d)(\\d)?", "a1b23", "<$1>", "a<1>b<2>"},
      {"group that took no part is empty", "(\\d)(x)?", "1x2", "$2", "x"},
      {"dollar sign", "b", "abc", "$$", "a$c"},
      {"text before and after", "b", "abc", "[$`|$']", "a[a|c]c"},
      {"two-digit group", "(a)", "a", "$01", "a"},
      {"second digit kept when no such group", "(a)", "a", "$10", "a0"},
      {"group beyond the pattern stays literal", "(a)", "a", "$2$0$x$", "$2$0$x$"},
      {"only the first when not global", "\\d", "1 2 3", "#", "# 2 3", false},
      {"Chinese around the matches", "中"_gbk, "中文中"_gbk, "$&!", "中!文中!"_gbk},
      {"empty matches", "x*", "ab", "-", "-a-b-"},
      {"no match leaves the subject", "z", "abc", "y", "abc"},
  };
  for (const ReplaceCase& c : cases) {
    PatternMatcher matcher;
    ASSERT_TRUE(matcher.Search(c.pattern, c.subject, false, true, c.global)) << c.name;
    EXPECT_EQ(matcher.Replace(c.replacement), c.expected) << c.name;
  }
}

TEST(PatternMatcherTest, PathologicalSubjectEndsTheSearchAsNotRun) {
  // The loop builds a single line of 24000 bytes (3000 times 8). The line break comes before
  // ".jpg", so the main image pattern never completes a match, and the search runs into the work
  // bound.
  std::string gallery = "https://cbu01";
  for (int i = 0; i < 3000; ++i) gallery += ".1_2.3x4";
  gallery += "\n.jpg";
  const struct {
    const char* name;
    Text pattern;
    Text subject;
  } cases[] = {
      {"nested quantifiers before a missing y", "(x+x+)+y", std::string(40, 'x') + "zy"},
      {"nested quantifiers before a missing end", "(a+)+$", std::string(40, 'a') + "b"},
      {"main image pattern over a line that never completes", kGalleryPicturePattern, gallery},
  };
  for (const auto& c : cases) {
    PatternMatcher matcher;
    // A successful search comes first, so the test shows that the bounded search clears the old
    // matches rather than merely finding none.
    ASSERT_TRUE(matcher.Search("x", "x"));
    // Search returns false when the work bound stops it. No match comes before the costly part
    // here, so MatchCount is 0.
    EXPECT_FALSE(matcher.Search(c.pattern, c.subject)) << c.name;
    EXPECT_EQ(matcher.MatchCount(), 0) << c.name;
  }
}

// A page with one pathological line keeps the addresses found before it.
TEST(PatternMatcherTest, MatchesBeforeTheWorkBoundStay) {
  std::string gallery = "https://cbu01";
  for (int i = 0; i < 3000; ++i) gallery += ".1_2.3x4";
  gallery += "\n.jpg";
  const struct {
    const char* name;
    Text pattern;
    Text subject;
    std::vector<Text> expected;
  } cases[] = {
      {"nested quantifiers",
       "(x+x+)+y",
       "xxy xxxy " + std::string(40, 'x') + "zy",
       {"xxy", "xxxy"}},
      {"main image pattern",
       kGalleryPicturePattern,
       "https://cbu01.alicdn.com/img/ibank/2019/1_2.400x400.jpg\n" + gallery,
       {"https://cbu01.alicdn.com/img/ibank/2019/1_2.400x400.jpg"}},
  };
  for (const auto& c : cases) {
    PatternMatcher matcher;
    // Search returns false because it stopped early, yet the matches found before the costly text
    // remain readable.
    EXPECT_FALSE(matcher.Search(c.pattern, c.subject)) << c.name << ": did not run to the end";
    EXPECT_EQ(AllMatches(matcher), c.expected) << c.name;
  }
  PatternMatcher matcher;
  // Replace works on the partial result. The one match found becomes <1>, and the rest of the
  // subject, which the search never finished, is copied unchanged.
  ASSERT_FALSE(matcher.Search("(\\d)(x+x+)+y", "1xxy 2" + std::string(40, 'x') + "zy"));
  EXPECT_EQ(matcher.SubMatchText(1, 1), "1");
  EXPECT_EQ(matcher.Replace("<$1>"), "<1> 2" + std::string(40, 'x') + "zy");
}

TEST(PatternMatcherTest, LazyPatternOverALongRunOfDotsFindsNothing) {
  PatternMatcher matcher;
  // The return value is not checked here. Whether the search ends normally or at the bound, it
  // must report no match.
  matcher.Search(kDescriptionPicturePattern, "https://cbu" + std::string(5000, '.') + "ab");
  EXPECT_EQ(matcher.MatchCount(), 0);
}

TEST(PatternMatcherTest, FindsEveryLinkOfALargePage) {
  std::string page;
  // The page has 100000 lines, one link each, ending with offer number 600000099999.
  const int links = 100000;
  for (int i = 0; i < links; ++i)
    page += "<a href=\"https://detail.1688.com/offer/" + std::to_string(600000000000LL + i) +
            ".html\">商品</a>\n";
  page = Utf8ToGbk(page);
  PatternMatcher matcher;
  ASSERT_TRUE(matcher.Search(kTwelveDigitLink, page));
  ASSERT_EQ(matcher.MatchCount(), links);
  // MatchText is 1-based, so index links is the last link on the page.
  EXPECT_EQ(matcher.MatchText(links), std::to_string(600000000000LL + links - 1) + ".html");
}

}  // namespace
}  // namespace tessaly
