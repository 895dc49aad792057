#include "collect/run_settings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "base/file_primitives.h"
#include "base/gbk.h"
#include "base/language.h"
#include "text/text_file.h"
#include "text/text_primitives.h"

namespace tessaly {
namespace {

constexpr std::string_view kSettingsFileName = "tessaly.ini";
constexpr std::string_view kSectionName = "collect";
constexpr std::array<SettingKey, 6> kKeys = {SettingKey::kJobs,  SettingKey::kRetries,
                                             SettingKey::kWait,  SettingKey::kResume,
                                             SettingKey::kVideo, SettingKey::kUserAgent};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

// Saturates just above `highest`, so that any number of digits stays in range of
// the arithmetic and still fails the range check.
bool ParseWhole(std::string_view text, int lowest, int highest, int& out) {
  if (!AllDigits(text)) return false;
  long long value = 0;
  for (const char c : text) value = std::min<long long>(value * 10 + (c - '0'), highest + 1LL);
  if (value < lowest || value > highest) return false;
  out = static_cast<int>(value);
  return true;
}

// Worked out by hand rather than with strtod, which reads the decimal point of the
// locale the Qt app installs.
bool ParseSeconds(std::string_view text, double& out) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (!AllDigits(whole)) return false;
  if (point != std::string_view::npos && !AllDigits(fraction)) return false;
  int seconds = 0;
  if (!ParseWhole(whole, 0, static_cast<int>(kMaxWaitSeconds), seconds)) return false;
  // Digits beyond the eighteenth cannot change a double's value here.
  std::uint64_t numerator = 0;
  double denominator = 1;
  for (std::size_t i = 0; i < fraction.size() && i < 18; ++i) {
    numerator = numerator * 10 + static_cast<std::uint64_t>(fraction[i] - '0');
    denominator *= 10;
  }
  const double value = seconds + static_cast<double>(numerator) / denominator;
  if (value > kMaxWaitSeconds) return false;
  out = value;
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A blank followed by ";" or "#" starts a comment. Neither these bytes nor the
// blanks occur inside a GBK character, so a byte scan is safe.
std::string_view WithoutComment(std::string_view line) {
  for (std::size_t i = 1; i < line.size(); ++i) {
    if ((line[i] == ';' || line[i] == '#') && IsBlank(line[i - 1])) return line.substr(0, i);
  }
  return line;
}

bool SameName(std::string_view a, std::string_view b) {
  return CompareText(Text(a), Text(b), false) == 0;
}

// The name between "[" and the first "]" (or the line's end), scanning characters
// so that a "]" that is the second byte of a GBK character does not end it.
Text SectionName(std::string_view line) {
  std::size_t end = 1;
  while (end < line.size() && line[end] != ']') {
    end += static_cast<unsigned char>(line[end]) >= 0x80 ? 2 : 1;
  }
  end = std::min(end, line.size());
  return Text(TrimBlanks(WithoutComment(line.substr(1, end - 1))));
}

std::optional<SettingKey> KeyNamed(std::string_view name) {
  for (const SettingKey key : kKeys) {
    if (SameName(name, SettingKeyName(key))) return key;
  }
  return std::nullopt;
}

Text ChineseExpectation(SettingKey key) {
  switch (key) {
    case SettingKey::kJobs:
      return "应为 1 到 16 的整数"_gbk;
    case SettingKey::kRetries:
      return "应为 0 到 10 的整数"_gbk;
    case SettingKey::kWait:
      return "应为 0 到 600 的秒数，如 2、0.5 或范围 1-3"_gbk;
    case SettingKey::kResume:
    case SettingKey::kVideo:
      return "应为 true 或 false"_gbk;
    case SettingKey::kUserAgent:
      return "应为可打印的 ASCII 文字，如浏览器的 User-Agent"_gbk;
  }
  return {};
}

// What a key whose value cannot be used stands at instead, after its name.
Text ChineseDefault(SettingKey key) {
  const RunSettings defaults;
  switch (key) {
    case SettingKey::kJobs:
      return ConcatText(" 使用默认值 "_gbk, ToText(defaults.jobs));
    case SettingKey::kRetries:
      return ConcatText(" 使用默认值 "_gbk, ToText(defaults.retries));
    case SettingKey::kWait:
      return " 使用默认值 0（不等待）"_gbk;
    case SettingKey::kResume:
    case SettingKey::kVideo:
      return " 使用默认值 false"_gbk;
    case SettingKey::kUserAgent:
      return " 使用程序自己的 User-Agent"_gbk;
  }
  return {};
}

// A value as the messages show it: a control character written out ("\r",
// "\x1B"), so that a line break or a terminal's escape in the file cannot break the
// line that names it; and no more than kShownCharacters characters of it, then
// "…", so that a megabyte pasted by mistake does not make a megabyte of message.
// A GBK character is cut whole or not at all.
constexpr std::size_t kShownCharacters = 80;

Text Shown(const Text& value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  Text shown;
  std::size_t characters = 0;
  for (std::size_t at = 0; at < value.size();) {
    const auto byte = static_cast<unsigned char>(value[at]);
    const auto next = at + 1 < value.size() ? static_cast<unsigned char>(value[at + 1]) : 0;
    std::size_t taken = 1;  // bytes of the value
    Text part;
    // GBK's second bytes are 0x40 and above, never 0x7F: a control character is
    // never one, and is written out even after a lone lead byte.
    if (byte >= 0x81 && byte <= 0xFE && next >= 0x40 && next != 0x7F) {
      taken = 2;
      part = value.substr(at, 2);
    } else if (byte >= 0x20 && byte != 0x7F) {
      part = value.substr(at, 1);
    } else if (byte == '\r') {
      part = "\\r";
    } else if (byte == '\n') {
      part = "\\n";
    } else if (byte == '\t') {
      part = "\\t";
    } else {
      part = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
    }
    // A GBK character is one character; a control character as many as it shows.
    const std::size_t width = taken == 2 ? 1 : part.size();
    if (characters + width > kShownCharacters) return shown + "…"_gbk;
    characters += width;
    shown += part;
    at += taken;
  }
  return shown;
}

Text Where(const Text& path, int line) { return ConcatText(path, ":", ToText(line), ": "); }

}  // namespace

bool ParseJobs(std::string_view text, int& jobs) {
  return ParseWhole(text, kMinJobs, kMaxJobs, jobs);
}

bool ParseRetries(std::string_view text, int& retries) {
  return ParseWhole(text, 0, kMaxRetries, retries);
}

bool ParseSwitch(std::string_view text, bool& value) {
  for (const char* yes : {"true", "yes", "on", "1"}) {
    if (SameName(text, yes)) {
      value = true;
      return true;
    }
  }
  for (const char* no : {"false", "no", "off", "0"}) {
    if (SameName(text, no)) {
      value = false;
      return true;
    }
  }
  return false;
}

bool ParseWait(std::string_view text, double& waitMin, double& waitMax) {
  const std::size_t dash = text.find('-');
  double low = 0;
  double high = 0;
  if (dash == std::string_view::npos) {
    if (!ParseSeconds(text, low)) return false;
    high = low;
  } else if (!ParseSeconds(text.substr(0, dash), low) ||
             !ParseSeconds(text.substr(dash + 1), high) || low > high) {
    return false;
  }
  waitMin = low;
  waitMax = high;
  return true;
}

bool ParseUserAgent(std::string_view text, Text& userAgent) {
  const auto printable = [](char c) { return c >= 0x20 && c < 0x7F; };
  if (!std::all_of(text.begin(), text.end(), printable)) return false;
  userAgent = Text(text);
  return true;
}

bool ApplySetting(SettingKey key, std::string_view value, RunSettings& settings) {
  switch (key) {
    case SettingKey::kJobs:
      return ParseJobs(value, settings.jobs);
    case SettingKey::kRetries:
      return ParseRetries(value, settings.retries);
    case SettingKey::kWait:
      return ParseWait(value, settings.waitMin, settings.waitMax);
    case SettingKey::kResume:
      return ParseSwitch(value, settings.resume);
    case SettingKey::kVideo:
      return ParseSwitch(value, settings.video);
    case SettingKey::kUserAgent:
      return ParseUserAgent(value, settings.userAgent);
  }
  return false;
}

const char* SettingExpectation(SettingKey key) {
  switch (key) {
    case SettingKey::kJobs:
      return "a whole number from 1 to 16";
    case SettingKey::kRetries:
      return "a whole number from 0 to 10";
    case SettingKey::kWait:
      return "seconds from 0 to 600, such as 2, 0.5 or a range 1-3";
    case SettingKey::kResume:
    case SettingKey::kVideo:
      return "true or false";
    case SettingKey::kUserAgent:
      return "printable ASCII text, such as a browser's User-Agent";
  }
  return "";
}

Text ChineseSettingExpectation(SettingKey key) { return ChineseExpectation(key); }

const char* SettingKeyName(SettingKey key) {
  switch (key) {
    case SettingKey::kJobs:
      return "jobs";
    case SettingKey::kRetries:
      return "retries";
    case SettingKey::kWait:
      return "wait";
    case SettingKey::kResume:
      return "resume";
    case SettingKey::kVideo:
      return "video";
    case SettingKey::kUserAgent:
      return "user_agent";
  }
  return "";
}

Text RunSettingsFilePath(const Text& runDirectory) {
  return ConcatText(runDirectory, kPathSeparator, kSettingsFileName);
}

SettingsReading ParseRunSettings(std::string_view content, const Text& path) {
  enum class Section { kNone, kCollect, kOther };
  struct Assignment {
    int line = 0;
    Text value;
  };
  SettingsReading reading;
  std::array<std::optional<Assignment>, kKeys.size()> assigned;
  // Editors save UTF-8, with or without a byte-order mark, or UTF-16 (Notepad's
  // "Unicode"); Notepad on a Chinese Windows may save GBK, which is what the core
  // works in anyway.
  const Text text = TextOfEditedFile(content);
  Section section = Section::kNone;
  int number = 0;
  // CR LF, LF and a lone CR each end a line; neither byte occurs inside a GBK
  // character.
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string_view line = std::string_view(text).substr(start, end - start);
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    ++number;
    line = TrimBlanks(line);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;

    if (line.front() == '[') {
      const Text name = SectionName(line);
      section = SameName(name, kSectionName) ? Section::kCollect : Section::kOther;
      if (section == Section::kOther) {
        reading.unknown.push_back({UnknownSetting::Kind::kSection, number, name});
      }
      continue;
    }
    line = WithoutComment(line);
    const std::size_t equals = line.find('=');
    const std::string_view key = TrimBlanks(line.substr(0, equals));
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : TrimBlanks(line.substr(equals + 1));
    if (section == Section::kOther) continue;
    if (section == Section::kNone) {
      reading.unknown.push_back({UnknownSetting::Kind::kOutsideSection, number, Text(key)});
      continue;
    }
    const std::optional<SettingKey> known = KeyNamed(key);
    if (!known) {
      reading.unknown.push_back({UnknownSetting::Kind::kKey, number, Text(key)});
      continue;
    }
    assigned[static_cast<std::size_t>(*known)] = Assignment{number, Text(value)};
  }

  for (const SettingKey key : kKeys) {
    const std::optional<Assignment>& assignment = assigned[static_cast<std::size_t>(key)];
    if (assignment && !ApplySetting(key, assignment->value, reading.settings)) {
      reading.problems.push_back({path, assignment->line, key, assignment->value});
    }
  }
  std::sort(reading.problems.begin(), reading.problems.end(),
            [](const SettingsProblem& a, const SettingsProblem& b) { return a.line < b.line; });
  return reading;
}

SettingsReading ReadRunSettings(const RunContext& context) {
  const Text path = RunSettingsFilePath(context.runDirectory);
  if (FileLength(path) < 0) return {};
  Bytes bytes;
  if (ReadFileBytesUpTo(path, kTextFileLimit, bytes, &context.files) == FileRead::kTooLarge) {
    SettingsReading reading;
    reading.tooLarge = true;
    return reading;
  }
  return ParseRunSettings(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
}

Text DescribeUnknownSetting(const UnknownSetting& entry, const Text& path) {
  using Kind = UnknownSetting::Kind;
  // A line without "=" is a key named by the whole line: shown as a value is.
  const Text name = Shown(entry.name);
  if (ChineseUser()) {
    switch (entry.kind) {
      case Kind::kSection:
        return ConcatText(Where(path, entry.line), "未知的小节 ["_gbk, name, "]（已忽略）"_gbk);
      case Kind::kKey:
        return ConcatText(Where(path, entry.line), "[collect] 里未知的键 '"_gbk, name,
                          "'（已忽略）"_gbk);
      case Kind::kOutsideSection:
        return ConcatText(Where(path, entry.line), "键 '"_gbk, name,
                          "' 不在 [collect] 小节里（已忽略）"_gbk);
    }
  }
  switch (entry.kind) {
    case Kind::kSection:
      return ConcatText(Where(path, entry.line), "unknown section [", name, "] (ignored)");
    case Kind::kKey:
      return ConcatText(Where(path, entry.line), "unknown key '", name, "' in [collect] (ignored)");
    case Kind::kOutsideSection:
      return ConcatText(Where(path, entry.line), "key '", name,
                        "' outside the [collect] section (ignored)");
  }
  return {};
}

Text DescribeSettingsProblem(const SettingsProblem& problem) {
  if (ChineseUser()) {
    return ConcatText(Where(problem.path, problem.line), SettingKeyName(problem.key), " 的值“"_gbk,
                      Shown(problem.value), "”无法使用（"_gbk, ChineseExpectation(problem.key),
                      "）"_gbk);
  }
  return ConcatText(Where(problem.path, problem.line), "cannot use ", SettingKeyName(problem.key),
                    " = \"", Shown(problem.value), "\" (expected ", SettingExpectation(problem.key),
                    ")");
}

Text SettingsProblemMessage(const SettingsProblem& problem) {
  const Text key = SettingKeyName(problem.key);
  return ConcatText("设置文件 "_gbk, problem.path, " 第 "_gbk, ToText(problem.line), " 行 "_gbk,
                    key, " 的值“"_gbk, Shown(problem.value), "”无法使用（"_gbk,
                    ChineseExpectation(problem.key), "），本次采集 "_gbk, key,
                    ChineseDefault(problem.key), "。"_gbk);
}

Text SettingsProblemsMessage(const std::vector<SettingsProblem>& problems) {
  return SettingsFileMessage(problems, {}, {});
}

Text UnknownSettingMessage(const UnknownSetting& entry, const Text& path) {
  using Kind = UnknownSetting::Kind;
  Text known;
  for (const SettingKey key : {SettingKey::kJobs, SettingKey::kRetries, SettingKey::kWait,
                               SettingKey::kResume, SettingKey::kVideo, SettingKey::kUserAgent}) {
    known = ConcatText(known, known.empty() ? "" : "、"_gbk, SettingKeyName(key));
  }
  const Text where = ConcatText("设置文件 "_gbk, path, " 第 "_gbk, ToText(entry.line), " 行"_gbk);
  const Text name = Shown(entry.name);
  switch (entry.kind) {
    case Kind::kSection:
      return ConcatText(where, "的小节 ["_gbk, name,
                        "] 不认识，其中的设置本次采集不用（只认识 [collect] 小节）。"_gbk);
    case Kind::kOutsideSection:
      return ConcatText(
          where, "的键 "_gbk, name,
          " 不在 [collect] 小节里，本次采集不用（请写在 [collect] 这一行下面）。"_gbk);
    case Kind::kKey:
      break;
  }
  return ConcatText(where, "的键 "_gbk, name, " 不认识，本次采集不用（认识的键："_gbk, known,
                    "）。"_gbk);
}

Text SettingsFileMessage(const std::vector<SettingsProblem>& problems,
                         const std::vector<UnknownSetting>& unknown, const Text& path) {
  // In the file's order, so the seller goes through the file once.
  std::vector<std::pair<int, Text>> lines;
  for (const SettingsProblem& problem : problems) {
    lines.emplace_back(problem.line, SettingsProblemMessage(problem));
  }
  for (const UnknownSetting& entry : unknown) {
    lines.emplace_back(entry.line, UnknownSettingMessage(entry, path));
  }
  std::stable_sort(lines.begin(), lines.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  Text message;
  for (const auto& [line, text] : lines) message = ConcatText(message, text, "\r\n");
  return ConcatText(message, lines.size() > 1 ? "其他设置照常使用。请改正这些行。"_gbk
                                              : "其他设置照常使用。请改正这一行。"_gbk);
}

Text DescribeSettingsTooLarge(const Text& path) {
  if (ChineseUser()) {
    return ConcatText("无法读取设置文件 "_gbk, path, "：超过 "_gbk, kTextFileLimitShown);
  }
  return ConcatText("cannot read the settings file ", path, ": larger than ", kTextFileLimitShown);
}

RunSettings ReadRunSettingsOrTell(const RunContext& context, RunObserver& events) {
  const SettingsReading reading = ReadRunSettings(context);
  if (reading.tooLarge) {
    events.Notice(ConcatText("设置文件 "_gbk, RunSettingsFilePath(context.runDirectory),
                             " 超过 "_gbk, kTextFileLimitShown,
                             "，无法读取，本次采集使用默认设置。"_gbk));
    return {};
  }
  // A user who edited the file expects it to count; a silent fallback would hide
  // the typo, while stopping the run would punish it, and so would throwing away
  // the values that were right.
  // A misspelt key is as much a typo as a bad value: `resum = true` would otherwise
  // fetch every finished product again without a word.
  if (!reading.problems.empty() || !reading.unknown.empty()) {
    events.Notice(SettingsFileMessage(reading.problems, reading.unknown,
                                      RunSettingsFilePath(context.runDirectory)));
  }
  return reading.settings;
}

double NextWaitSeconds(const RunSettings& settings, std::mt19937& random) {
  if (!(settings.waitMax > settings.waitMin)) return settings.waitMin;
  std::uniform_real_distribution<double> pick(settings.waitMin, settings.waitMax);
  // The distribution may round onto its upper end; the interval is closed anyway.
  return std::clamp(pick(random), settings.waitMin, settings.waitMax);
}

}  // namespace tessaly
