#pragma once

#include <vector>

#include "base/text.h"

// What a seller re-types to list a product in their own shop: its options with
// their prices and stock, its attributes, the least order and the price tiers. GBK
// texts, as the page gives them (character references decoded, control characters
// dropped).
namespace tessaly {

// One combination of options, such as 红色 × XL.
struct ListedOption {
  Text names;  // the option names, " / " between them
  // The option of the first list, whose picture (if any) is the combination's.
  Text firstName;
  Text price;           // empty when the page does not say (yet)
  Text promotionPrice;  // empty when there is no promotion
  Text stock;
  bool operator==(const ListedOption&) const = default;
};

struct ListedAttribute {
  Text name;
  Text value;
  bool operator==(const ListedAttribute&) const = default;
};

struct ProductListing {
  // The title as the supplier wrote it, not made safe as a name.
  Text title;
  std::vector<ListedOption> options;  // in the page's order; none without options
  std::vector<ListedAttribute> attributes;
  Text beginAmount;
  Text priceTiers;  // "2件起 5.00；100件起 4.80"; empty when the options have prices of their own
  Text category;
  bool operator==(const ProductListing&) const = default;
};

// The listing of a classic page, from its markup: the title and the options'
// names only.
ProductListing ClassicListing(const Text& page);

}  // namespace tessaly
