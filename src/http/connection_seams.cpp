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

bool PageAddressesMayBePrivate(const ConnectionSeams& seams) { return !seams.connectTo.empty(); }

}  // namespace tessaly
