/*
 * Splits the connect-to list on commas and keeps the non-empty entries; private page addresses are
 * allowed exactly when at least one entry is set.
 */
#include "http/connection_seams.h"

#include "text/text_primitives.h"

namespace tessaly {

std::vector<std::string> ConnectToEntries(const std::string& list) {
  std::vector<std::string> entries;
  for (const Text& entry : SplitText(list, ",")) {
    if (!entry.empty()) entries.push_back(entry);
  }
  return entries;
}

bool PageAddressesMayBePrivate(const ConnectionSeams& seams) { return !seams.connectTo.empty(); }

}  // namespace tessaly
