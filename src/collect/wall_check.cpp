#include "collect/wall_check.h"

#include <string>

#include "collect/readers/page_reader.h"
#include "config/hosts.h"
#include "http/request_url.h"

namespace tessaly {
namespace {

// The login host the marketplace shares with its sister marketplace.
constexpr std::string_view kSharedLoginHost = "login.taobao.com";

bool EndedAtWall(std::string_view address) {
  const std::optional<UrlOrigin> origin = HttpOrigin(std::string(address));
  if (!origin) return false;
  if (origin->host == hosts::kLoginHost || origin->host == kSharedLoginHost) return true;
  return UrlPath(std::string(address)).find("/punish") != std::string::npos;
}

// The refusal of a whole network: the check's configuration says "deny", or names
// the blocklist of cloud addresses.
bool RefusesNetwork(const Text& page) {
  return page.find("\"action\":\"deny\"") != Text::npos || page.find("cloud_ip_bl") != Text::npos;
}

}  // namespace

Wall WallOf(const Text& page, const ProductPage& product, std::string_view finalAddress) {
  const bool withoutProduct = product.title.empty();
  if (withoutProduct && RefusesNetwork(page)) return Wall::kRefusedNetwork;
  if (EndedAtWall(finalAddress)) return Wall::kCheck;
  if (ReaderOf(product.layout).meetsWall(page, product)) return Wall::kCheck;
  // A page without a product may be any layout's wall: a check page carries no
  // layout of its own.
  if (!withoutProduct) return Wall::kNone;
  for (const PageReader* reader : PageReaders()) {
    if (reader->meetsWall(page, product)) return Wall::kCheck;
  }
  return Wall::kNone;
}

}  // namespace tessaly
