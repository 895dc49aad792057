/*
 * Checks how a run's settings file is read and used. It covers the value parsers for jobs, retries
 * and wait, and ParseRunSettings with its encodings, line ends, comments, sections and repeated
 * keys. It also checks the English collector lines and GBK box text built from the problems and
 * unknown entries, and the wait drawn before each download. ParseRunSettings returns a
 * SettingsReading holding the settings, the unknown entries and the problems, and the Describe and
 * Message functions format those parts. The fixture tests at the end run the whole app against a
 * fake marketplace. They check that the box follows the start status and that good values still
 * reach the requests.
 */
#include "collect/run_settings.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "base/file_primitives.h"
#include "base/gbk.h"
#include "marketplace_run_fixture.h"
#include "support/product_factory.h"
#include "support/temp_dir.h"
#include "text/text_file.h"
#include "text/text_primitives.h"

namespace tessaly {
namespace {

using testing::MarketplaceRunTest;
using testing::TempDir;
using Kind = UnknownSetting::Kind;

// ParseJobs and ParseRetries share one digits-only grammar and differ only in range: jobs takes 1
// to 16, so "0" and "17" fail, and retries takes 0 to 10, so "11" and "16" fail. Leading zeros
// pass ("04" is 4), while a sign, a blank, a decimal point, an exponent, hex, a full-width digit
// or a value too big for an int is refused.
TEST(RunSettingsValueTest, WholeNumbersAreTakenOnlyInTheirRange) {
  struct Case {
    const char* text;
    bool jobs_ok;
    bool retries_ok;
    int value;
  };
  const Case cases[] = {
      {"1", true, true, 1},     {"6", true, true, 6},
      {"16", true, false, 16},  {"04", true, true, 4},
      {"0", false, true, 0},    {"10", true, true, 10},
      {"11", true, false, 11},  {"17", false, false, 0},
      {"", false, false, 0},    {"-1", false, false, 0},
      {"+4", false, false, 0},  {" 4", false, false, 0},
      {"4 ", false, false, 0},  {"4.0", false, false, 0},
      {"1e1", false, false, 0}, {"4x", false, false, 0},
      {"abc", false, false, 0}, {"0x4", false, false, 0},
      {"４", false, false, 0},  {"99999999999999999999", false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    // The sentinel -7 shows that a refused text leaves the output untouched, while an accepted one
    // must write the value.
    int jobs = -7;
    int retries = -7;
    EXPECT_EQ(ParseJobs(c.text, jobs), c.jobs_ok);
    EXPECT_EQ(jobs, c.jobs_ok ? c.value : -7);
    EXPECT_EQ(ParseRetries(c.text, retries), c.retries_ok);
    EXPECT_EQ(retries, c.retries_ok ? c.value : -7);
  }
}

// ParseWait takes one number, which sets both bounds, or "low-high" with low no greater than high.
// Each number has digits before any decimal point and at least one after it, and every value lies
// from 0 to 600.
TEST(RunSettingsValueTest, WaitIsSecondsOrARangeWithDecimals) {
  struct Case {
    const char* text;
    double low;
    double high;
  };
  const Case valid[] = {
      {"0", 0, 0},           {"2", 2, 2},          {"600", 600, 600}, {"0.5", 0.5, 0.5},
      {"1.25-3", 1.25, 3},   {"2-2", 2, 2},        {"0-600", 0, 600}, {"1.5-1.50", 1.5, 1.5},
      {"600.000", 600, 600}, {"007.10", 7.1, 7.1},
  };
  for (const Case& c : valid) {
    SCOPED_TRACE(c.text);
    double low = -1;
    double high = -1;
    ASSERT_TRUE(ParseWait(c.text, low, high));
    EXPECT_DOUBLE_EQ(low, c.low);
    EXPECT_DOUBLE_EQ(high, c.high);
  }
  // Rejections include a reversed range ("3-1", "1.5-1.4") and anything above 600, even by half a
  // second. Also refused are exponents, nan and inf, blanks anywhere, a bare leading or trailing
  // dot, doubled separators, a sign, a comma, hex and a unit suffix.
  for (const char* text :
       {"",      "-",    "-1",   "1-",    "-3",  "3-1",   "1.5-1.4", "601",   "600.5",
        "0-601", "1e2",  "nan",  "inf",   "NaN", "1 - 3", " 1",      "1 ",    ".5",
        "5.",    "1..2", "1--3", "1-2-3", "+1",  "1,5",   "0x10",    "1.2.3", "2s"}) {
    SCOPED_TRACE(std::string("\"") + text + "\"");
    double low = -1;
    double high = -1;
    EXPECT_FALSE(ParseWait(text, low, high));
    // As with the integer parsers, a refusal writes neither bound, so both stay at -1.
    EXPECT_EQ(low, -1);
    EXPECT_EQ(high, -1);
  }
}

// The path only appears in messages; ParseRunSettings parses the content it is handed and does not
// open this path.
const Text kPath = "/run/tessaly.ini";

// Builds little-endian UTF-16 from ASCII by following each byte with a zero byte, behind the FF FE
// byte-order mark; this only yields correct UTF-16 for ASCII input.
std::string Utf16LeWithMark(std::string_view ascii) {
  std::string bytes = "\xFF\xFE";
  for (const char c : ascii) bytes += {c, '\0'};
  return bytes;
}

TEST(RunSettingsFileTest, ReadsTheCollectSectionWithCommentsCaseBomAndLineEndings) {
  struct Case {
    const char* what;
    std::string content;
  };
  // Every case spells the same three settings differently. Key and section names match in any case
  // and with blanks inside the brackets, and ';' or '#' after a blank starts a comment. A repeated
  // section continues it, a later line for a key replaces the earlier one even if that one was
  // bad, and a zero byte does not end the text.
  const Case cases[] = {
      {"UTF-8 with a byte-order mark, CR LF",
       "\xEF\xBB\xBF; 采集设置\r\n[Collect]\r\nJOBS = 4 ; 四个\r\n  # retries=9\r\n"
       "Retries=0\r\n\twait\t=\t1.5-3 # 慢一点\r\n"},
      {"UTF-8, LF, no final line break",
       "# 采集设置\n\n[ collect ] ; the only section\njobs=4\nretries = 0\nwait = 1.5-3"},
      {"UTF-16 with a byte-order mark, as Notepad saves \"Unicode\"",
       Utf16LeWithMark("[collect]\r\njobs = 4\r\nretries = 0\r\nwait = 1.5-3\r\n")},
      {"GBK comments", Utf8ToGbk("; 每次采集的设置\n[COLLECT]\njobs = 4 ; 同时下载四张图片\n"
                                 "retries = 0 # 不重试\nwait = 1.5-3\n")},
      {"a later line replaces an earlier one, bad or not",
       "[collect]\njobs = 2\njobs = abc\njobs = 4\nretries = 0\nwait = 9\n[collect]\nwait=1.5-3\n"},
      {"old Mac line ends, CR alone", "[collect]\rjobs = 4\rretries = 0\rwait = 1.5-3\r"},
      {"a zero byte hides nothing after it",
       "[collect]\njobs = 4" + std::string(1, '\0') + "\nretries = 0\nwait = 1.5-3\n"},
      {"UTF-16 without a byte-order mark",
       Utf16LeWithMark("[collect]\r\njobs = 4\r\nretries = 0\r\nwait = 1.5-3\r\n").substr(2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SettingsReading reading = ParseRunSettings(c.content, kPath);

    // The four fields are jobs, retries, the low wait bound and the high wait bound, in that
    // order; the defaults elsewhere are {6, 3, 0, 0}.
    EXPECT_EQ(reading.settings, (RunSettings{4, 0, 1.5, 3}));
    EXPECT_TRUE(reading.unknown.empty());
    EXPECT_TRUE(reading.problems.empty());
  }
  // cases[3] must not be valid UTF-8, so reading it correctly proves the reader fell back to GBK
  // instead of reading it as UTF-8.
  EXPECT_FALSE(IsValidUtf8(cases[3].content));  // the GBK case is what it says
}

// The value of user_agent runs to the end of the line. A ';' or '#' starts a comment only after a
// blank, so the semicolons inside the Chrome string are kept, while " ; a note" and "  # Chrome
// 120" are cut.
TEST(RunSettingsFileTest, VideoIsASwitchAndUserAgentTheRestOfTheLine) {
  const std::string chrome =
      "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
      "Chrome/120.0.0.0 Safari/537.36";
  struct Case {
    std::string line;
    bool video;
    std::string userAgent;
  };
  // A bare "user_agent" or "user_agent =" gives the empty default and no problem, unlike retries,
  // where a missing value is a problem.
  const Case cases[] = {
      {"video = true", true, ""},
      {"VIDEO=On ; 主图视频", true, ""},
      {"video = 0", false, ""},
      {"user_agent = " + chrome, false, chrome},  // no blank before its semicolons
      {"User_Agent =\t" + chrome + "  # Chrome 120", false, chrome},
      {"user_agent = Tessaly/1.0 ; a note", false, "Tessaly/1.0"},
      {"user_agent = a=b;c#d", false, "a=b;c#d"},
      {"user_agent =", false, ""},  // the default
      {"user_agent", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const SettingsReading reading = ParseRunSettings("[collect]\n" + c.line + "\n", kPath);

    EXPECT_TRUE(reading.problems.empty());
    EXPECT_EQ(reading.settings.video, c.video);
    EXPECT_EQ(reading.settings.userAgent, c.userAgent);
  }
  EXPECT_EQ(RunSettings{}.video, false);
  EXPECT_EQ(RunSettings{}.userAgent, "");
}

// A user agent containing a tab, an escape byte, DEL or non-ASCII text is a problem. It replaces
// the valid earlier line and so leaves the default, as the next assertions show. In the message,
// control bytes are shown escaped as \t or \xNN, while Chinese appears as written.
TEST(RunSettingsFileTest, AUserAgentThatCouldNotGoOnTheWireAsWrittenCannotBeUsed) {
  struct Case {
    std::string value;  // UTF-8, as in the file
    std::string shown;  // in the collector's line, UTF-8
  };
  const Case cases[] = {
      {"Mozilla\t5.0", "Mozilla\\t5.0"},
      {"Mozilla\x1B[2J", "Mozilla\\x1B[2J"},
      {"Mozilla\x7F", "Mozilla\\x7F"},
      {"浏览器/1.0", "浏览器/1.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // The whole file is converted to GBK, so the Chinese value reaches the parser as GBK bytes, as
    // it would from a file saved that way.
    const SettingsReading reading = ParseRunSettings(
        Utf8ToGbk("[collect]\nuser_agent = Tessaly/1\nuser_agent = " + c.value + "\n"), kPath);

    EXPECT_EQ(reading.settings, RunSettings{});  // the earlier line does not count either
    ASSERT_EQ(reading.problems.size(), 1u);
    EXPECT_EQ(reading.problems[0].line, 3);
    EXPECT_EQ(reading.problems[0].key, SettingKey::kUserAgent);
    EXPECT_EQ(GbkToUtf8(DescribeSettingsProblem(reading.problems[0])),
              "/run/tessaly.ini:3: cannot use user_agent = \"" + c.shown +
                  "\" (expected printable ASCII text, such as a browser's User-Agent)");
  }
  // An unrecognised video value is one problem, and the box text names the line, the key, the
  // value, the expected values and the default used.
  const SettingsReading video = ParseRunSettings("[collect]\nvideo = maybe\n", kPath);
  ASSERT_EQ(video.problems.size(), 1u);
  EXPECT_EQ(GbkToUtf8(SettingsProblemMessage(video.problems[0])),
            "设置文件 /run/tessaly.ini 第 2 行 video 的值“maybe”无法使用（应为 true 或 "
            "false），本次采集 video 使用默认值 false。");
}

// Unknown entries are reported separately from problems and leave the settings alone. Only
// "retries = 5" applies, since both jobs lines lie outside [collect]. A line without '=' is a key
// named by the whole line, and an unclosed "[other" still names the section "other".
TEST(RunSettingsFileTest, UnknownKeysAndSectionsAreListedWithTheirLinesAndIgnored) {
  const std::string content = Utf8ToGbk(
      "jobs = 2\n"        // 1: before any section
      "[collect]\n"       // 2
      "speed = 9\n"       // 3
      "retries = 5\n"     // 4
      "[下载]\n"          // 5
      "jobs = 1\n"        // 6: inside an unknown section, named by the section
      "[collect]\n"       // 7
      "颜色 = 红\n"       // 8
      "no equals sign\n"  // 9
      "[other\n");        // 10

  const SettingsReading reading = ParseRunSettings(content, kPath);

  EXPECT_EQ(reading.settings, (RunSettings{6, 5, 0, 0}));
  EXPECT_TRUE(reading.problems.empty());
  std::vector<std::string> unknown;
  for (const UnknownSetting& entry : reading.unknown) {
    unknown.push_back(GbkToUtf8(DescribeUnknownSetting(entry, kPath)));
  }
  EXPECT_EQ(unknown, (std::vector<std::string>{
                         "/run/tessaly.ini:1: key 'jobs' outside the [collect] section (ignored)",
                         "/run/tessaly.ini:3: unknown key 'speed' in [collect] (ignored)",
                         "/run/tessaly.ini:5: unknown section [下载] (ignored)",
                         "/run/tessaly.ini:8: unknown key '颜色' in [collect] (ignored)",
                         "/run/tessaly.ini:9: unknown key 'no equals sign' in [collect] (ignored)",
                         "/run/tessaly.ini:10: unknown section [other] (ignored)",
                     }));
  // The Kind tag selects the message wording: outside any section, unknown key, or unknown
  // section.
  ASSERT_EQ(reading.unknown.size(), 6u);
  EXPECT_EQ(reading.unknown[0].kind, Kind::kOutsideSection);
  EXPECT_EQ(reading.unknown[1].kind, Kind::kKey);
  EXPECT_EQ(reading.unknown[2].kind, Kind::kSection);
}

TEST(RunSettingsFileTest, ValuesThatCannotBeUsedAreNamedByLineAndKeyAndKeepTheirDefaults) {
  const SettingsReading reading = ParseRunSettings(
      "[collect]\r\nretries = 2\r\nwait = 3-1\r\njobs = 0\r\njobs = 4;four\r\n", kPath);

  // wait falls back to 0-0 and jobs to 6, while retries keeps the 2 from the file.
  EXPECT_EQ(reading.settings, (RunSettings{6, 2, 0, 0}));
  ASSERT_EQ(reading.problems.size(), 2u);
  EXPECT_EQ(reading.problems[0].path, kPath);
  EXPECT_EQ(reading.problems[0].line, 3);
  EXPECT_EQ(reading.problems[0].key, SettingKey::kWait);
  EXPECT_EQ(reading.problems[0].value, "3-1");
  EXPECT_EQ(reading.problems[1].line, 5);  // the line in force, not the earlier "0"
  EXPECT_EQ(reading.problems[1].key, SettingKey::kJobs);
  EXPECT_EQ(reading.problems[1].value, "4;four");  // ";" starts a comment after a blank only

  EXPECT_EQ(GbkToUtf8(DescribeSettingsProblem(reading.problems[0])),
            "/run/tessaly.ini:3: cannot use wait = \"3-1\" (expected seconds from 0 to 600, "
            "such as 2, 0.5 or a range 1-3)");
  EXPECT_EQ(GbkToUtf8(SettingsProblemMessage(reading.problems[1])),
            "设置文件 /run/tessaly.ini 第 5 行 jobs 的值“4;four”无法使用（应为 1 到 16 "
            "的整数），本次采集 jobs 使用默认值 6。");
  // The app's box names each, one a line, and that the rest of the file counts.
  EXPECT_EQ(GbkToUtf8(SettingsProblemsMessage(reading.problems)),
            "设置文件 /run/tessaly.ini 第 3 行 wait 的值“3-1”无法使用（应为 0 到 600 的秒数，如 "
            "2、0.5 或范围 1-3），本次采集 wait 使用默认值 0（不等待）。\r\n"
            "设置文件 /run/tessaly.ini 第 5 行 jobs 的值“4;four”无法使用（应为 1 到 16 "
            "的整数），本次采集 jobs 使用默认值 6。\r\n"
            "其他设置照常使用。请改正这些行。");
}

// A megabyte pasted by mistake is named by its first eighty characters, in the
// collector's lines and in the app's box alike.
TEST(RunSettingsFileTest, ALongValueOrLineIsShownCutAfterEightyCharacters) {
  // Returns part repeated count times, to build values far past the display limit.
  const auto times = [](const std::string& part, std::size_t count) {
    std::string all;
    for (std::size_t i = 0; i < count; ++i) all += part;
    return all;
  };
  struct Case {
    std::string value;  // UTF-8, as in the file
    std::string shown;
  };
  // Values are cut at 80 shown characters rather than bytes, with "…" added only when something
  // was cut. Eighty x's show whole, and a megabyte shows 80 x's plus "…". "a" followed by 100 wide
  // characters keeps "a" and 79 of them. Thirty control bytes, each shown as the four characters
  // "\x01", fill 80 after 20.
  const Case cases[] = {
      {times("x", 80), times("x", 80)},
      {times("x", 1 << 20), times("x", 80) + "…"},
      {"a" + times("好", 100), "a" + times("好", 79) + "…"},  // never half a character
      {times("\x01", 30), times("\\x01", 20) + "…"},          // as many as it shows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const SettingsReading reading =
        ParseRunSettings(Utf8ToGbk("[collect]\njobs = " + c.value + "\n" + c.value + "\n"), kPath);

    ASSERT_EQ(reading.problems.size(), 1u);
    EXPECT_EQ(GbkToUtf8(DescribeSettingsProblem(reading.problems[0])),
              "/run/tessaly.ini:2: cannot use jobs = \"" + c.shown +
                  "\" (expected a whole number from 1 to 16)");
    EXPECT_EQ(GbkToUtf8(SettingsProblemMessage(reading.problems[0])),
              "设置文件 /run/tessaly.ini 第 2 行 jobs 的值“" + c.shown +
                  "”无法使用（应为 1 到 16 的整数），本次采集 jobs 使用默认值 6。");
    // A line without "=" is a key named by the whole line.
    ASSERT_EQ(reading.unknown.size(), 1u);
    EXPECT_EQ(GbkToUtf8(DescribeUnknownSetting(reading.unknown[0], kPath)),
              "/run/tessaly.ini:3: unknown key '" + c.shown + "' in [collect] (ignored)");
  }
}

// CR LF is one line end, and so are LF and CR alone, mixed as they come.
TEST(RunSettingsFileTest, LinesAreCountedAtEveryKindOfLineEnd) {
  const SettingsReading reading =
      ParseRunSettings("[collect]\r\n\rjobs = 0\n\r\nwait = x\r", kPath);

  ASSERT_EQ(reading.problems.size(), 2u);
  EXPECT_EQ(reading.problems[0].line, 3);
  EXPECT_EQ(reading.problems[0].value, "0");
  EXPECT_EQ(reading.problems[1].line, 5);
  EXPECT_EQ(reading.problems[1].value, "x");

  // So a CR never reaches a value: what follows it is a line of its own.
  const SettingsReading split =
      ParseRunSettings("[collect]\nuser_agent = Mozilla/5.0\rX-Evil: 1\n", kPath);
  EXPECT_EQ(split.settings.userAgent, "Mozilla/5.0");
  ASSERT_EQ(split.unknown.size(), 1u);
  EXPECT_EQ(split.unknown[0].line, 3);
  EXPECT_EQ(split.unknown[0].name, "X-Evil: 1");
}

// A known key with no '=', with nothing after it, or with only a comment is a problem with an
// empty value. A bare user_agent, by contrast, is accepted.
TEST(RunSettingsFileTest, AKeyWithoutAValueIsAValueThatCannotBeUsed) {
  for (const char* line : {"retries", "retries =", "retries = ; none"}) {
    SCOPED_TRACE(line);
    const SettingsReading reading = ParseRunSettings(std::string("[collect]\n") + line, kPath);

    ASSERT_EQ(reading.problems.size(), 1u);
    EXPECT_EQ(reading.problems[0].line, 2);
    EXPECT_EQ(reading.problems[0].key, SettingKey::kRetries);
    EXPECT_EQ(reading.problems[0].value, "");
  }
}

// RunSettingsFilePath joins the run directory and "tessaly.ini" with the platform separator.
// ReadRunSettings returns the defaults with nothing to report when the file is absent, and reads
// the file once it exists.
TEST(RunSettingsFileTest, TheRunDirectorysFileIsReadAndAMissingOneGivesTheDefaults) {
  const TempDir run_directory;
  const RunContext context{run_directory.gbk_path()};
  EXPECT_EQ(GbkToUtf8(RunSettingsFilePath(context.runDirectory)),
            GbkToUtf8(ConcatText(context.runDirectory, kPathSeparator, "tessaly.ini")));
  EXPECT_EQ(testing::NativePath(GbkToUtf8(RunSettingsFilePath(context.runDirectory))),
            std::filesystem::path(run_directory.Join("tessaly.ini")));

  const SettingsReading missing = ReadRunSettings(context);
  EXPECT_EQ(missing.settings, RunSettings{});
  EXPECT_TRUE(missing.unknown.empty());
  EXPECT_TRUE(missing.problems.empty());

  testing::WriteNativeFile(run_directory.Join("tessaly.ini"), "[collect]\nwait = 0.5\nx = 1\n");
  const SettingsReading present = ReadRunSettings(context);
  // jobs 6 and retries 3 are defaults; only wait comes from the file, and "x = 1" is the single
  // unknown entry.
  EXPECT_EQ(present.settings, (RunSettings{6, 3, 0.5, 0.5}));
  EXPECT_EQ(present.unknown.size(), 1u);
}

// NextWaitSeconds returns the bound itself when low equals high, including the default 0.
// Otherwise it returns a value within [low, high]. The fixed seed makes the draws repeat from run
// to run, and over 1000 draws the extremes must come within 0.1 of each bound.
TEST(RunSettingsWaitTest, AFixedWaitIsExactAndARangeIsSpreadOverItsBounds) {
  std::mt19937 random(20240601);
  EXPECT_EQ(NextWaitSeconds(RunSettings{}, random), 0);
  EXPECT_EQ(NextWaitSeconds(RunSettings{6, 3, 2.5, 2.5}, random), 2.5);

  const RunSettings range{6, 3, 1.25, 3};
  double lowest = 10;
  double highest = 0;
  for (int i = 0; i < 1000; ++i) {
    const double wait = NextWaitSeconds(range, random);
    ASSERT_GE(wait, 1.25);
    ASSERT_LE(wait, 3);
    lowest = std::min(lowest, wait);
    highest = std::max(highest, wait);
  }
  EXPECT_LT(lowest, 1.35);
  EXPECT_GT(highest, 2.9);
}

}  // namespace

namespace testing {
namespace {

class AppSettingsRunTest : public MarketplaceRunTest {
 protected:
  // The app's way: the run reads the file itself, whatever the test run asks.
  const ScopedEnv app_way_{"TESSALY_TEST_JOBS", std::nullopt};

  // One product is added to the fake marketplace and its link pasted, so each Run fetches one
  // product page and writes its text file.
  AppSettingsRunTest() {
    FixtureProduct cup = MakeProduct("610000000002", {.title = "陶瓷茶杯", .price = "8.00"});
    marketplace_.AddProduct(cup);
    PasteLinks({cup.id});
  }

  // Keeps only the recorded message-box events, each in the form "message:title|text".
  std::vector<std::string> Messages() const { return window_.EventsOf("message:"); }
};

// One bad key costs that key alone: the box names it, and the values that are
// right still count.
TEST_F(AppSettingsRunTest, AValueThatCannotBeUsedKeepsItsDefaultAndTheOtherValuesApply) {
  // wait and retries are bad and fall back to 0 and 3, while user_agent still reaches the product
  // page request.
  WriteNativeFile(run_directory_.Join("tessaly.ini"),
                  "[collect]\nuser_agent = Seller/1.0\nwait = soon\nretries = 99\n");

  EXPECT_EQ(Run(), RunEnd::kFinished);

  const std::string file = GbkToUtf8(RunSettingsFilePath(context_.runDirectory));
  // Both problems share one box, separated by CR LF and closed by the note that the other settings
  // still apply.
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "message:提示|设置文件 " + file +
                            " 第 3 行 wait 的值“soon”无法使用（应为 0 到 600 的秒数，如 2、0.5 "
                            "或范围 1-3），本次采集 wait 使用默认值 0（不等待）。\r\n设置文件 " +
                            file +
                            " 第 4 行 retries 的值“99”无法使用（应为 0 到 10 的整数），本次采集 "
                            "retries 使用默认值 3。\r\n其他设置照常使用。请改正这些行。"}));
  const std::vector<RecordedRequest> requests = marketplace_.Requests();
  const auto page = std::find_if(requests.begin(), requests.end(), [](const auto& request) {
    return request.host == hosts::kProductHost;
  });
  ASSERT_NE(page, requests.end());
  EXPECT_EQ(page->headers.find("User-Agent")->second, "Seller/1.0");
  // Shown after the start status and before the version gate asks anything.
  const std::vector<std::string> events = window_.Events();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0], "status:程序启动......");
  EXPECT_EQ(events[1], Messages()[0]);
  EXPECT_EQ(window_.Statuses().back(), "下载完毕,点击查看！");
  // The product's text file under the run directory shows that the download completed with the
  // fallback settings.
  EXPECT_TRUE(NativeExists(run_directory_.Join("阿里巴巴/陶瓷茶杯/610000000002.txt")));
}

// A file over kTextFileLimit is not parsed at all, so its "jobs = 0" is never seen. One box says
// so, and the run finishes on the defaults.
TEST_F(AppSettingsRunTest, AFileTooLargeToReadIsShownOnceAndTheRunGoesOnWithTheDefaults) {
  const std::string file = run_directory_.Join("tessaly.ini");
  WriteNativeFile(file, "[collect]\njobs = 0\n");
  std::filesystem::resize_file(NativePath(file), kTextFileLimit + 1);  // a hole: nothing is written

  EXPECT_EQ(Run(), RunEnd::kFinished);

  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"message:提示|设置文件 " +
                                      GbkToUtf8(RunSettingsFilePath(context_.runDirectory)) +
                                      " 超过 64 MB，无法读取，本次采集使用默认设置。"}));
  EXPECT_EQ(window_.Statuses().back(), "下载完毕,点击查看！");
}

// A misspelt key is named in the same box as a bad value, with the keys there are;
// the good keys count all the same.
TEST_F(AppSettingsRunTest, UnknownEntriesAreNamedInTheBoxAndTheGoodValuesApply) {
  // Entries of each kind share one box in line order: a key before any section, a misspelt key
  // with the list of known keys, a bad value, and an unknown section. The section is named at its
  // header line, while its own "x = 1" line gets no entry of its own.
  WriteNativeFile(run_directory_.Join("tessaly.ini"),
                  "colour = red\n[collect]\nuser_agent = Seller/1.0\nresum = true\n"
                  "retries = many\n[other]\nx = 1\n");

  EXPECT_EQ(Run(), RunEnd::kFinished);

  const std::string file = GbkToUtf8(RunSettingsFilePath(context_.runDirectory));
  const std::string where = "设置文件 " + file + " 第 ";
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{
                "message:提示|" + where +
                "1 行的键 colour 不在 [collect] 小节里，本次采集不用（请写在 [collect] "
                "这一行下面）。\r\n" +
                where +
                "4 行的键 resum 不认识，本次采集不用（认识的键：jobs、retries、wait、resume、"
                "video、user_agent）。\r\n" +
                where +
                "5 行 retries 的值“many”无法使用（应为 0 到 10 的整数），本次采集 retries "
                "使用默认值 3。\r\n" +
                where +
                "6 行的小节 [other] 不认识，其中的设置本次采集不用（只认识 [collect] 小节）。"
                "\r\n其他设置照常使用。请改正这些行。"}));
  const std::vector<RecordedRequest> requests = marketplace_.Requests();
  const auto page = std::find_if(requests.begin(), requests.end(), [](const auto& request) {
    return request.host == hosts::kProductHost;
  });
  ASSERT_NE(page, requests.end());
  EXPECT_EQ(page->headers.find("User-Agent")->second, "Seller/1.0");
  EXPECT_EQ(window_.Statuses().back(), "下载完毕,点击查看！");
}

// A comment and a valid key produce no unknown entry and no problem, so no box is shown.
TEST_F(AppSettingsRunTest, GoodValuesAloneShowNothing) {
  WriteNativeFile(run_directory_.Join("tessaly.ini"), "; my settings\n[collect]\njobs = 4\n");

  EXPECT_EQ(Run(), RunEnd::kFinished);

  EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace testing
}  // namespace tessaly
