/*
 * Prepares addresses for libcurl and reads them back with libcurl's URL parser. UrlForCurl
 * converts GBK text to UTF-8 and percent-encodes everything after the authority. The other
 * functions parse such an address for its origin or path, or resolve a Location against it, and
 * return empty when parsing fails.
 */
#include "http/request_url.h"

#include <cctype>
#include <cstdlib>

#include "base/gbk.h"
#include "http/curl_handles.h"

namespace tessaly {
namespace {

// Returns empty when libcurl has no such part; libcurl's copy is freed once it has been copied.
std::string UrlPart(CURLU* url, CURLUPart part, unsigned flags = 0) {
  char* value = nullptr;
  if (curl_url_get(url, part, &value, flags) != CURLUE_OK || value == nullptr) return {};
  std::string text = value;
  curl_free(value);
  return text;
}

}  // namespace

std::string UrlForCurl(const Text& url) {
  const std::string utf8 = GbkToUtf8(url);
  const auto scheme = utf8.find("://");
  // Without a scheme, or with nothing after the host, the text goes out unencoded.
  if (scheme == std::string::npos) return utf8;
  const auto authorityEnd = utf8.find_first_of("/?#", scheme + 3);
  if (authorityEnd == std::string::npos) return utf8;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded = utf8.substr(0, authorityEnd);
  for (std::size_t i = authorityEnd; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    // Spaces, control bytes, DEL and every byte of a multibyte UTF-8 character become %XX, so a
    // space gives %20. A '%' already present is kept, so encoded text is not encoded twice.
    if (byte <= 0x20 || byte >= 0x7F) {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0F];
    } else {
      encoded += static_cast<char>(byte);
    }
  }
  return encoded;
}

std::optional<UrlOrigin> HttpOrigin(const std::string& curlUrl) {
  if (curlUrl.empty()) return std::nullopt;
  CurlUrl url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, curlUrl.c_str(), 0) != CURLUE_OK) {
    return std::nullopt;
  }
  UrlOrigin origin;
  origin.scheme = UrlPart(url.get(), CURLUPART_SCHEME);
  if (origin.scheme != "http" && origin.scheme != "https") return std::nullopt;
  origin.host = UrlPart(url.get(), CURLUPART_HOST);
  if (origin.host.empty()) return std::nullopt;
  // The host is lowercased so that origins compare equal regardless of how the host was written.
  for (char& c : origin.host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string port = UrlPart(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  origin.port = std::strtol(port.c_str(), nullptr, 10);
  return origin;
}

std::string UrlPath(const std::string& curlUrl) {
  CurlUrl url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, curlUrl.c_str(), 0) != CURLUE_OK) return {};
  const std::string path = UrlPart(url.get(), CURLUPART_PATH);
  return path.empty() ? "/" : path;
}

std::string ResolvedAddress(const std::string& base, const std::string& location) {
  CurlUrl url(curl_url());
  // The location is set over the base on the same handle, so libcurl resolves a relative location
  // against the base.
  if (!url || curl_url_set(url.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_URL, location.c_str(), 0) != CURLUE_OK)
    return {};
  return UrlPart(url.get(), CURLUPART_URL);
}

}  // namespace tessaly
