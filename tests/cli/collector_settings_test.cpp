/*
 * Runs the collector binary against a fixture marketplace that holds one product with a main
 * video. It checks that the `--video` option and the `video` key of tessaly.ini turn on saving
 * that video. It checks that the `user_agent` key goes only to the product page, and that switches
 * given a value or unusable key values end the run with codes 64 and 66 before any request. It
 * also checks that the help text names both, in English and in Chinese. Each test calls Collect,
 * which writes a fresh link file and runs the collector in the shared run directory where the test
 * placed its settings.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collector_process.h"
#include "config/hosts.h"
#include "support/fixture_marketplace.h"
#include "support/product_factory.h"
#include "support/temp_dir.h"

// The main video and the product page's User-Agent, as the collector takes them.
namespace tessaly::testing {
namespace {

// A printable ASCII value that the header checks can look for in every recorded request.
constexpr char kChrome[] =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/120.0.0.0 Safari/537.36";

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class CollectorSettingsTest : public ::testing::Test {
 protected:
  // `seams_` is built from `marketplace_`, which is initialized first only because it is declared
  // first.
  CollectorSettingsTest() : seams_(marketplace_) {
    product_ = MakeProduct("640000000001", {.title = "视频杯", .gallery = 1});
    product_.layout = PageLayout::kCurrent;
    product_.video = FixtureMarketplace::MainVideo(product_.id);
    marketplace_.AddProduct(product_);
  }

  CollectorResult Collect(std::vector<std::string> more = {}) {
    const std::string file = files_.Join("links.txt");
    WriteNativeFile(file, FixtureMarketplace::ProductLink(product_.id));
    // Descriptions, option pictures and the information file are turned off, so that only the main
    // pictures and the video depend on the settings.
    std::vector<std::string> arguments = {"--dir", run_directory_.path(), "--no-desc", "--no-sku",
                                          "--no-info"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    arguments.push_back(file);
    // Only the arguments are set; the call has no input and no terminal.
    return RunCollector({arguments});
  }

  std::string Video() const { return run_directory_.Join("阿里巴巴/视频杯/主图视频/1.mp4"); }

  FixtureProduct product_;
  FixtureMarketplace marketplace_;
  MarketplaceSeams seams_;
  TempDir run_directory_;
  TempDir files_;
};

TEST_F(CollectorSettingsTest, VideoOptionOrKeySavesTheMainVideo) {
  struct Case {
    std::vector<std::string> arguments;
    std::string settings;  // tessaly.ini
    bool video;
  };
  // The video is expected when either the option or a `video = yes` key asks for it.
  for (const Case& c : {Case{{}, "", false}, Case{{"--video"}, "", true},
                        Case{{}, "[collect]\nvideo = yes\n", true},
                        // The option wins over a value that cannot be used.
                        Case{{"--video"}, "[collect]\nvideo = maybe\n", true}}) {
    SCOPED_TRACE(c.settings + (c.arguments.empty() ? "" : c.arguments[0]));
    // Clears the category folder so that a video saved in an earlier case cannot satisfy a later
    // one.
    std::filesystem::remove_all(NativePath(run_directory_.Join("阿里巴巴")));
    // The first case writes an empty file, replacing whatever settings an earlier run of the loop
    // left.
    WriteNativeFile(run_directory_.Join("tessaly.ini"), c.settings);

    const CollectorResult result = Collect(c.arguments);

    ASSERT_EQ(result.exit_code, 0) << result.Shown();
    EXPECT_EQ(NativeExists(run_directory_.Join("阿里巴巴/视频杯/主图视频")), c.video);
    if (c.video) {
      EXPECT_EQ(ReadNativeFile(Video()), FixtureMarketplace::VideoBytes(product_.video));
    }
  }
}

TEST_F(CollectorSettingsTest, VideoAndResumeAreSwitchesWithoutAValue) {
  for (const char* option : {"--video=yes", "--resume=true"}) {
    SCOPED_TRACE(option);
    const CollectorResult result = Collect({option});

    EXPECT_EQ(result.exit_code, 64) << result.Shown();
    // Takes the part before '='; for example, "--video=yes" gives "--video".
    const std::string name = std::string(option).substr(0, std::string(option).find('='));
    EXPECT_TRUE(Contains(result.err, "tessaly-collect: option " + name + " takes no value"))
        << result.err;
  }
  // Both options were rejected before the collector fetched anything.
  EXPECT_TRUE(marketplace_.Requests().empty());
}

TEST_F(CollectorSettingsTest, TheProductPageAloneCarriesTheUserAgentOfTheSettingsFile) {
  // CRLF line endings, so that the value must be read without its '\r'.
  WriteNativeFile(run_directory_.Join("tessaly.ini"),
                  std::string("[collect]\r\nuser_agent = ") + kChrome + "\r\n");

  const CollectorResult result = Collect({"--video"});

  ASSERT_EQ(result.exit_code, 0) << result.Shown();
  int pages = 0;
  for (const RecordedRequest& request : marketplace_.Requests()) {
    const auto agent = request.headers.find("User-Agent");
    // Every request carries exactly one User-Agent, and only the product host gets kChrome; one
    // product means one page.
    ASSERT_NE(agent, request.headers.end()) << request.host << request.path;
    EXPECT_EQ(request.headers.count("User-Agent"), 1u) << request.host << request.path;
    if (request.host == hosts::kProductHost) {
      ++pages;
      EXPECT_EQ(agent->second, kChrome);
    } else {
      EXPECT_NE(agent->second, kChrome) << request.host << request.path;
    }
  }
  EXPECT_EQ(pages, 1);
}

TEST_F(CollectorSettingsTest, AValueOfTheNewKeysThatCannotBeUsedEndsWithCodeSixtySix) {
  const std::string settings = run_directory_.Join("tessaly.ini");
  struct Case {
    std::string line;
    std::string shown;
    std::string expected;
  };
  for (const Case& c : {
           // The cases are a value that is not a switch word, a control byte (shown escaped as
           // \x01), and text that is not ASCII.
           Case{"video = maybe", "video = \"maybe\"", "true or false"},
           Case{"user_agent = Tessaly/1.0\x01X-Injected: 1",
                "user_agent = \"Tessaly/1.0\\x01X-Injected: 1\"",
                "printable ASCII text, such as a browser's User-Agent"},
           Case{"user_agent = 浏览器", "user_agent = \"浏览器\"",
                "printable ASCII text, such as a browser's User-Agent"},
       }) {
    SCOPED_TRACE(c.shown);
    WriteNativeFile(settings, "[collect]\n" + c.line + "\n");

    const CollectorResult result = Collect();

    EXPECT_EQ(result.exit_code, 66) << result.Shown();
    // The line number is 2 because the bad key follows "[collect]" on the second line.
    EXPECT_EQ(result.err, "tessaly-collect: " + ShownPath(settings) + ":2: cannot use " + c.shown +
                              " (expected " + c.expected + ")\n");
    EXPECT_EQ(result.out, "");
  }
  EXPECT_TRUE(marketplace_.Requests().empty());
}

TEST_F(CollectorSettingsTest, HelpNamesTheVideoOptionAndTheUserAgentKeyInBothLanguages) {
  const CollectorResult english = RunCollector({{"--help"}});
  EXPECT_EQ(english.exit_code, 0) << english.Shown();
  EXPECT_TRUE(Contains(english.out, "  --video          also save each product's main video"))
      << english.out;
  EXPECT_TRUE(Contains(english.out, "user_agent")) << english.out;

  // The second run inherits TESSALY_LANGUAGE through the environment passed at spawn.
  const ScopedEnv chinese("TESSALY_LANGUAGE", "zh_CN.UTF-8");
  const CollectorResult help = RunCollector({{"--help"}});
  EXPECT_EQ(help.exit_code, 0) << help.Shown();
  EXPECT_TRUE(Contains(help.out, "  --video          同时保存每个宝贝的主图视频")) << help.out;
  EXPECT_TRUE(Contains(help.out, "user_agent")) << help.out;
}

}  // namespace
}  // namespace tessaly::testing
