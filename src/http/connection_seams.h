#pragma once

#include <string>
#include <vector>

// Where a program's connections really go, for tests and demonstrations that keep
// the real addresses (https://detail.1688.com/…) while the connections go to
// loopback servers. A program's main reads them once from its environment (the
// development variables TESSALY_CONNECT_TO and TESSALY_CA_FILE) and hands them down
// with the run's context; nothing below asks the environment. None: the real
// network.
namespace tessaly {

struct ConnectionSeams {
  // "HOST:PORT:CONNECT-TO-HOST:CONNECT-TO-PORT" entries, libcurl's connect-to form
  // (HOST may be empty: any host).
  std::vector<std::string> connectTo;
  // A PEM bundle trusted instead of the system's; empty: the system's.
  std::string caFile;
};

// The entries of a comma-separated connect-to list; empty entries are dropped.
std::vector<std::string> ConnectToEntries(const std::string& list);

// Whether addresses a page names may lead to this machine or a private network:
// only while the connect-to seam leads the connections to loopback servers.
bool PageAddressesMayBePrivate(const ConnectionSeams& seams);

}  // namespace tessaly
