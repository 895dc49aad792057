#pragma once

#include <random>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "collect/run_context.h"
#include "collect/run_observer.h"

// What a run takes from the [collect] section of `tessaly.ini` in the run directory,
// and for the headless collector also from its command line, which wins: how it paces
// and repeats its requests, whether it resumes and saves videos, and the User-Agent
// of its product page requests.
namespace tessaly {

struct RunSettings {
  int jobs = 6;        // pictures fetched at once, kMinJobs to kMaxJobs
  int retries = 3;     // tries again after a transient failure, 0 to kMaxRetries
  double waitMin = 0;  // seconds between the starts of two product page requests
  double waitMax = 0;  // == waitMin for a fixed wait; a random time in [min, max] otherwise
  // Products an earlier run collected completely, with the same boxes into the same
  // category folder, are skipped without a request.
  bool resume = false;
  // Each product's main video is saved beside its pictures.
  bool video = false;
  // The product page request's User-Agent line in place of the default one; empty:
  // the default. Printable ASCII only, so it goes on the wire as it is.
  Text userAgent{};

  bool operator==(const RunSettings&) const = default;
};

inline constexpr int kMinJobs = 1;
inline constexpr int kMaxJobs = 16;
inline constexpr int kMaxRetries = 10;
inline constexpr double kMaxWaitSeconds = 600;

// The value syntax of each key, shared by the file and the collector's options, ASCII
// only. False, with the outputs untouched, for anything else and for values out of
// range. Jobs and retries are a whole number ("4"), a wait "SECONDS" or "MIN-MAX"
// with optional decimals ("2", "0.5", "1.25-3"); no sign, blank, exponent or other
// character is allowed inside a number.
bool ParseJobs(std::string_view text, int& jobs);
bool ParseRetries(std::string_view text, int& retries);
// "true" or "false" (also yes/no, on/off, 1/0, in any case).
bool ParseSwitch(std::string_view text, bool& value);
bool ParseWait(std::string_view text, double& waitMin, double& waitMax);
// Any printable ASCII text, blanks inside included; empty for the default. A control
// character or a byte above 0x7E could not go on the wire as the user wrote it.
bool ParseUserAgent(std::string_view text, Text& userAgent);

// The keys of the [collect] section, for naming them.
enum class SettingKey { kJobs, kRetries, kWait, kResume, kVideo, kUserAgent };
const char* SettingKeyName(SettingKey key);
// What a value of the key must look like, in English: "a whole number from 1 to 16".
const char* SettingExpectation(SettingKey key);
// The same in Chinese (GBK): "应为 1 到 16 的整数".
Text ChineseSettingExpectation(SettingKey key);
// The key's value, written as the file and the collector's options write it, into
// `settings`; false, with `settings` untouched, for a value that cannot be used.
bool ApplySetting(SettingKey key, std::string_view value, RunSettings& settings);

// A line the run ignores. Only sections are named, not the keys inside an
// unknown one: the section header says it all. A line without "=" counts as a key
// named by the whole line, so that a typo is named rather than lost.
struct UnknownSetting {
  enum class Kind {
    kSection,         // a section other than [collect]; `name` is its name
    kKey,             // a key [collect] does not know; `name` is the key
    kOutsideSection,  // a key before any section header; `name` is the key
  };
  Kind kind = Kind::kKey;
  int line = 0;
  Text name;  // as written, GBK
};

// A value that cannot be used: where it is, and what it says.
struct SettingsProblem {
  Text path;
  int line = 0;
  SettingKey key = SettingKey::kJobs;
  Text value;  // as written, GBK, trimmed
};

struct SettingsReading {
  // The file's usable values; a key whose value cannot be used keeps its default.
  RunSettings settings;
  std::vector<UnknownSetting> unknown;  // in file order
  // Values that cannot be used, in file order, at most one a key: only the line that
  // is in force for its key counts, since a later line for the same key replaces an
  // earlier one whatever the earlier one said.
  std::vector<SettingsProblem> problems;
  // The file holds more than kTextFileLimit bytes and was not read: nothing else is
  // set, and the run cannot take the file's word for anything.
  bool tooLarge = false;
};

// "tessaly.ini" in the run directory, beside the cookie file.
Text RunSettingsFilePath(const Text& runDirectory);

// Reads the content of a settings file (UTF-8 with or without a byte-order mark,
// UTF-16, or GBK; CR LF, LF or CR; a zero byte is dropped). `path` is only for naming
// problems.
SettingsReading ParseRunSettings(std::string_view content, const Text& path);
// Reads the context's RunSettingsFilePath; a missing file gives the defaults and
// nothing else.
SettingsReading ReadRunSettings(const RunContext& context);
// The collector's message for a file over kTextFileLimit: "cannot read the settings
// file <path>: larger than 64 MB" (GBK, like the path).
Text DescribeSettingsTooLarge(const Text& path);

// One line in English for the collector: "<path>:<line>: …" (GBK, like the path).
Text DescribeUnknownSetting(const UnknownSetting& entry, const Text& path);
Text DescribeSettingsProblem(const SettingsProblem& problem);
// One line of the app's message box: the file, the line, the key, the value and
// what would have been right, and the default the key keeps for the run.
Text SettingsProblemMessage(const SettingsProblem& problem);
// The app's message box: a line for each value, then that the other values apply.
Text SettingsProblemsMessage(const std::vector<SettingsProblem>& problems);
// One line of the app's message box for an entry the run does not use: the file, the
// line, the name, and what the file may hold instead.
Text UnknownSettingMessage(const UnknownSetting& entry, const Text& path);
// The app's message box for the file at `path`: a line for each value that cannot be
// used and each entry that is not used, in the file's order, then that the other
// values apply.
Text SettingsFileMessage(const std::vector<SettingsProblem>& problems,
                         const std::vector<UnknownSetting>& unknown, const Text& path);

// The settings file for a run that has no command line (the app): the file's
// values. A key whose value cannot be used keeps its default and the others apply,
// after a "提示" message box naming each such key and each entry the run does not
// use; a file too large to read gives the defaults after a box saying so.
RunSettings ReadRunSettingsOrTell(const RunContext& context, RunObserver& events);

// One pacing interval in seconds: the fixed wait, or a uniform pick in
// [waitMin, waitMax].
double NextWaitSeconds(const RunSettings& settings, std::mt19937& random);

}  // namespace tessaly
