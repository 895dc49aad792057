#include "collect/wall_check.h"

#include <array>

#include "collect/page_yield.h"
#include "config/hosts.h"
#include "text/text_primitives.h"

namespace tessaly {
namespace {

// The slider check's own words: its form, its token, its widget.
constexpr std::array<const char*, 3> kCheckPageMarkers = {"_____tmd_____", "x5secdata",
                                                          "nocaptcha"};

bool EndedAtWall(std::string_view address) {
  const std::size_t scheme = address.find("://");
  if (scheme == std::string_view::npos) return false;
  address.remove_prefix(scheme + 3);
  const std::size_t hostEnd = address.find_first_of("/?#");
  std::string_view host = address.substr(0, hostEnd);
  if (const std::size_t at = host.rfind('@'); at != std::string_view::npos) {
    host.remove_prefix(at + 1);
  }
  host = host.substr(0, host.find(':'));
  if (CompareText(Text(host), hosts::kLoginHost, false) == 0) return true;
  if (hostEnd == std::string_view::npos || address[hostEnd] != '/') return false;
  const std::string_view path =
      address.substr(hostEnd, address.find_first_of("?#", hostEnd) - hostEnd);
  return path.find("/punish") != std::string_view::npos;
}

}  // namespace

bool MeetsWall(const Text& page, const ProductPage& product, std::string_view finalAddress) {
  if (EndedAtWall(finalAddress)) return true;
  if ((product.layout == PageLayout::kClassic || product.title.empty()) && MeetsClassicWall(page))
    return true;
  if (!product.title.empty()) return false;
  for (const char* marker : kCheckPageMarkers) {
    if (FindText(page, marker, 1, false) != -1) return true;
  }
  return false;
}

}  // namespace tessaly
