/*
 * Reads the run's settings from the environment through a lookup that gives null for unset names,
 * and fills the context's connection seams, retry unit and language choice.
 */
#include "collect/run_environment.h"

#include "base/language.h"
#include "http/connection_seams.h"
#include "http/retry_policy.h"

namespace tessaly {

void ReadRunEnvironment(RunContext& context, const EnvironmentLookup& lookup) {
  if (const char* connectTo = lookup("TESSALY_CONNECT_TO")) {
    context.transfers.seams.connectTo = ConnectToEntries(connectTo);
  }
  if (const char* caFile = lookup("TESSALY_CA_FILE")) context.transfers.seams.caFile = caFile;
  // Set even when the variable is unset, so RetryUnitFrom receives the null.
  context.transfers.retryUnitMs = RetryUnitFrom(lookup("TESSALY_RETRY_UNIT_MS"));
  // The override is passed apart from the locale variables, which go in as LC_ALL, LC_MESSAGES,
  // LANG; any may be null.
  context.chineseUser = NamesChinese(lookup("TESSALY_LANGUAGE"),
                                     {lookup("LC_ALL"), lookup("LC_MESSAGES"), lookup("LANG")});
}

}  // namespace tessaly
