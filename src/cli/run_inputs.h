#pragma once

#include <string>
#include <vector>

#include "base/text.h"
#include "cli/options.h"
#include "collect/run_context.h"
#include "collect/run_settings.h"

// What the collector needs before a run can start: the links, the run directory and
// the cookie file. Each answers false with a message for the user instead of
// letting the run start on something it cannot use.
namespace tessaly::cli {

// The links, as GBK text for the run: from `file`, or from standard input when
// `file` is empty or "-".
bool ReadLinks(const std::string& file, Text& links, std::string& error);

// Makes `requested` (the current folder when empty) the context's run directory,
// creating it and its parents when missing; `created` tells whether it had to.
bool UseRunDirectory(RunContext& context, const std::string& requested, std::string& absolute,
                     bool& created, std::string& error);

// Makes the run read its cookie value from `file`, which must be readable now.
bool UseCookieFile(RunContext& context, const std::string& file, std::string& error);
// Reads the run's cookie file (the run reads it again only when it changes). False
// when it is too large to read; `notes` tell, with the file's path, what a person
// should hear before the run: an export that is not what its shape promises, and a
// file that gets the run no cookie (missing or empty, unreadable, none for 1688).
bool CheckCookieFile(RunContext& context, std::vector<std::string>& notes, std::string& error);

// The run's settings: the run directory's tessaly.ini, with the options over it.
// `notes` gets a line for every entry of the file that is ignored. False when a
// value that no option replaces cannot be used: the file asked for something the
// run would not do.
bool UseRunSettings(const RunContext& context, const Options& options, RunSettings& settings,
                    std::vector<std::string>& notes, std::string& error);

// True when the UTF-8 text survives the run's GBK texts unchanged; otherwise the
// run would write under another name than the one the user typed.
bool FitsGbk(const std::string& utf8);

}  // namespace tessaly::cli
