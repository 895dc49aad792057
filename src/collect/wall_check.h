#pragma once

#include <string_view>

#include "base/text.h"
#include "collect/product_page.h"

namespace tessaly {

// What the marketplace put up instead of the product.
enum class Wall {
  kNone,
  // The anti-scraping check or the login form: fresh cookies get past it.
  kCheck,
  // The marketplace refuses the visitor's whole network: no cookie gets past it;
  // only time or another network does.
  kRefusedNetwork,
};

// Whether the marketplace put up its anti-scraping wall instead of the product, and
// which. It sends the visitor on, to a login host or to a check page under
// "/punish" (`finalAddress` is where the page request's redirects ended), or serves
// a check in place of the page, which each layout's reader recognises as its own.
// A page of today's layouts that has its product is never the wall, although pages
// carry a check frame for a background request of their own.
Wall WallOf(const Text& page, const ProductPage& product, std::string_view finalAddress);

inline bool MeetsWall(const Text& page, const ProductPage& product, std::string_view finalAddress) {
  return WallOf(page, product, finalAddress) != Wall::kNone;
}

}  // namespace tessaly
