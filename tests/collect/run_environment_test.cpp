/*
 * Reads the process environment into a RunContext: connection seams, a certificate file, the retry
 * time unit and whether the user reads Chinese. The tests pass a map instead of the real
 * environment through the getter ReadRunEnvironment accepts, so each case starts from an empty
 * context and sets only what it names.
 */
#include "collect/run_environment.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collect/run_context.h"

namespace tessaly::testing {
namespace {

using Environment = std::map<std::string, std::string>;

// The context a program starts with in this environment.
void Read(RunContext& context, const Environment& environment) {
  // The getter returns nullptr for an unset name and the stored string otherwise, so a variable
  // set to "" is not the same as an unset one.
  ReadRunEnvironment(context, [&environment](const char* name) -> const char* {
    const auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  });
}

TEST(RunEnvironmentTest, NothingSetIsTheRealNetworkWithWholeSeconds) {
  RunContext context;
  Read(context, {});
  EXPECT_TRUE(context.transfers.seams.connectTo.empty());
  EXPECT_EQ(context.transfers.seams.caFile, "");
  EXPECT_EQ(context.transfers.retryUnitMs, 1000);
}

TEST(RunEnvironmentTest, ConnectionSeamsAreReadIntoTheContext) {
  RunContext context;
  // Entries are separated by commas; leading, trailing and doubled commas give empty entries,
  // which are dropped.
  Read(context, {{"TESSALY_CONNECT_TO", ",:80:127.0.0.1:41234,,:443:127.0.0.1:41235,"},
                 {"TESSALY_CA_FILE", "/certs/server.pem"}});
  EXPECT_EQ(context.transfers.seams.connectTo,
            (std::vector<std::string>{":80:127.0.0.1:41234", ":443:127.0.0.1:41235"}));
  EXPECT_EQ(context.transfers.seams.caFile, "/certs/server.pem");
}

TEST(RunEnvironmentTest, RetryUnitIsOneToAThousandMilliseconds) {
  // Values from 1 to 1000 are kept; empty, zero, negative, over 1000 or non-numeric values all
  // fall back to 1000.
  const std::pair<const char*, long> cases[] = {{"5", 5},       {"1", 1},      {"1000", 1000},
                                                {"", 1000},     {"0", 1000},   {"-5", 1000},
                                                {"1001", 1000}, {"soon", 1000}};
  for (const auto& [value, unit] : cases) {
    RunContext context;
    Read(context, {{"TESSALY_RETRY_UNIT_MS", value}});
    EXPECT_EQ(context.transfers.retryUnitMs, unit) << value;
  }
}

// TESSALY_LANGUAGE decides when set to a non-empty value; otherwise the first non-empty of LC_ALL,
// LC_MESSAGES and LANG decides, and a "zh" locale means Chinese.
TEST(RunEnvironmentTest, LanguageIsTheSeamsElseTheFirstLocaleSet) {
  struct Case {
    Environment environment;
    bool chinese;
  } cases[] = {
      {{{"TESSALY_LANGUAGE", "zh"}, {"LANG", "en_US.UTF-8"}}, true},
      {{{"TESSALY_LANGUAGE", "en"}, {"LANG", "zh_CN.UTF-8"}}, false},
#ifndef _WIN32
      // The Windows programs ask the system for its UI language instead.
      {{{"TESSALY_LANGUAGE", ""}, {"LANG", "zh_CN.UTF-8"}}, true},
      {{{"LC_ALL", "zh_TW.UTF-8"}, {"LC_MESSAGES", "en_US"}, {"LANG", "en_US"}}, true},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", "en_US"}, {"LANG", "zh_CN"}}, false},
      {{{"LANG", "zh_CN.GBK"}}, true},
      {{}, false},
#endif
  };
  for (const Case& c : cases) {
    RunContext context;
    Read(context, c.environment);
    EXPECT_EQ(context.chineseUser, c.chinese)
        << ::testing::PrintToString(std::vector(c.environment.begin(), c.environment.end()));
  }
}

}  // namespace
}  // namespace tessaly::testing
