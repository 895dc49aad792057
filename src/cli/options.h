#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "collect/run_settings.h"

namespace tessaly::cli {

struct SettingValue {
  SettingKey key = SettingKey::kJobs;
  std::string value;
};

// The command line, as typed (UTF-8).
struct Options {
  std::string linksFile;  // empty or "-": standard input
  std::string category;   // empty: the run's default category folder
  bool mainImages = true;
  bool skuImages = true;
  bool descriptionImages = true;
  bool productInfo = true;
  std::string runDirectory;  // empty: the current folder
  std::string cookieFile;    // empty: the run directory's cookie file
  // -j, --retries, --wait, --resume and --video in the order given, each checked while
  // parsing; they replace the settings file's values, a later one an earlier one.
  std::vector<SettingValue> settings;
  bool help = false;
};

struct ParsedOptions {
  Options options;
  std::string error;  // set when the command line is unusable
};

// `arguments` without the program name. Accepts "--name value" and "--name=value";
// "--" ends the options.
ParsedOptions ParseOptions(const std::vector<std::string>& arguments);

void PrintUsage(std::FILE* out);

}  // namespace tessaly::cli
