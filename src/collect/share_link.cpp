/*
 * Follows a share link to the product id it leads to, one hop at a time, so that each address is
 * checked to lie within the marketplace's domain before it is asked. Each address is first read
 * for an id by itself; only when it holds none is it requested, without following redirects,
 * through the run's engine and stop. A response with no location is read as the page that names
 * the id.
 */
#include "collect/share_link.h"

#include <optional>
#include <string>
#include <string_view>

#include "collect/product_links.h"
#include "config/hosts.h"
#include "http/http_request.h"
#include "http/request_url.h"

namespace tessaly {
namespace {

constexpr int kMostRedirects = 10;

// The product host's domain and every host under it: share.1688.com, m.1688.com.
bool IsMarketplaceAddress(const std::string& address) {
  const std::optional<UrlOrigin> origin = HttpOrigin(address);
  if (!origin) return false;
  const std::string_view productHost = hosts::kProductHost;
  // For a product host "a.b.com" the domain is "b.com"; a host with no dot is its own domain.
  const std::size_t dot = productHost.find('.');
  const std::string_view domain =
      dot == std::string_view::npos ? productHost : productHost.substr(dot + 1);
  const std::string_view host = origin->host;
  // The dot before the suffix keeps a host such as "xb.com" from passing for "b.com".
  return host == domain || (host.size() > domain.size() && host.ends_with(domain) &&
                            host[host.size() - domain.size() - 1] == '.');
}

}  // namespace

Text SharedProduct(RunState& state, const Text& shareAddress) {
  std::string address = shareAddress;
  for (int redirects = 0;; ++redirects) {
    if (!IsMarketplaceAddress(address)) return {};
    if (Text id = SharedProductId(address, {}); !id.empty()) return id;
    const Response response = HttpRequest(address, {.noRedirect = true,
                                                    .engine = state.Pictures.engine,
                                                    .stop = &state.Context.stop,
                                                    .events = state.Pump,
                                                    .bodyCap = state.Context.transfers.bodyCap,
                                                    .seams = state.Context.transfers.seams});
    // A stop during the request ends with no id rather than reading what came back.
    if (state.Context.stop.Requested()) return {};
    const Text location = response.location.value_or(Text());
    if (location.empty()) return SharedProductId({}, response.text);
    // Redirects counts from 0, so ten redirects are followed and the eleventh location gives up.
    if (redirects == kMostRedirects) return {};
    // A location may be relative, so it is resolved against the address that sent it.
    address = ResolvedAddress(address, location);
  }
}

}  // namespace tessaly
