#pragma once

#include <functional>

#include "collect/run_context.h"

namespace tessaly {

// The value of an environment variable, or null when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// What a program takes from its environment, read once by its main into the context
// its runs share:
//   TESSALY_CONNECT_TO     comma-separated HOST:PORT:ADDRESS:PORT connect-to entries;
//   TESSALY_CA_FILE        a PEM bundle trusted instead of the system's;
//   TESSALY_RETRY_UNIT_MS  the milliseconds that stand for a second between tries;
//   TESSALY_LANGUAGE       "zh" or "en" in place of the system's language (LC_ALL,
//                          LC_MESSAGES, LANG; the UI language on Windows).
// The first three are for development and tests; unset, the real network and waits.
void ReadRunEnvironment(RunContext& context, const EnvironmentLookup& lookup);

}  // namespace tessaly
