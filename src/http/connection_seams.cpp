#include "http/connection_seams.h"

#include <cstdlib>

#include "text/text_primitives.h"

namespace tessaly {

ConnectionSeams ReadConnectionSeams() {
  ConnectionSeams seams;
  if (const char* connectTo = std::getenv("TESSALY_CONNECT_TO")) {
    for (const Text& entry : SplitText(connectTo, ",")) {
      if (!entry.empty()) seams.connectTo.push_back(entry);
    }
  }
  if (const char* caFile = std::getenv("TESSALY_CA_FILE")) seams.caFile = caFile;
  return seams;
}

bool ApplyConnectionSeams(CURL* easy, const ConnectionSeams& seams, CurlList& connectTo) {
  for (const auto& entry : seams.connectTo) {
    if (!connectTo.Append(entry)) return false;
  }
  if (!connectTo.Empty() &&
      curl_easy_setopt(easy, CURLOPT_CONNECT_TO, connectTo.Get()) != CURLE_OK) {
    return false;
  }
  if (!seams.caFile.empty() &&
      curl_easy_setopt(easy, CURLOPT_CAINFO, seams.caFile.c_str()) != CURLE_OK) {
    return false;
  }
#ifdef _WIN32
  // Schannel asks the certificate's authority whether it was revoked; a test
  // authority has no such service, and a test machine no way out to one. Only for
  // an authority given through the seam: the real marketplace is always checked.
  if (!seams.caFile.empty() &&
      curl_easy_setopt(easy, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NO_REVOKE)) !=
          CURLE_OK) {
    return false;
  }
#endif
  return true;
}

bool PageAddressesMayBePrivate() { return !ReadConnectionSeams().connectTo.empty(); }

}  // namespace tessaly
