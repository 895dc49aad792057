#pragma once

#include <string>
#include <vector>

#include "support/fixture_marketplace.h"

namespace tessaly::testing {

// What a test says of a product; the pictures are counted, and the marketplace serves
// each under the product's id.
struct ProductSpec {
  std::string title{};
  std::string price{};
  std::string itemNumber{};
  int gallery = 0;      // main pictures 1..gallery
  int description = 0;  // description pictures 1..description
  // Option names, the nth with SKU picture n; an option without a picture is added to
  // the product's skus afterwards.
  std::vector<std::string> options{};
};

// A GBK page in the classic layout; charset, layout, video and the listing's data are
// set on the result where a test needs them.
FixtureProduct MakeProduct(const std::string& id, const ProductSpec& spec = {});

}  // namespace tessaly::testing
