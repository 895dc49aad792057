#pragma once

#include <string_view>

#include "base/text.h"
#include "collect/product_page.h"

namespace tessaly {

// Whether the marketplace put up its anti-scraping wall instead of the product. The
// older wall is the login form, or its picture, anywhere in a classic page. Today's
// wall sends the visitor on, to the login host or to a check page under
// "/punish" (`finalAddress` is where the page request's redirects ended), or
// serves a slider check in place of the page. A page of today's layouts that has its
// product is never the wall, although pages carry a check frame for a background
// request of their own.
bool MeetsWall(const Text& page, const ProductPage& product, std::string_view finalAddress);

}  // namespace tessaly
