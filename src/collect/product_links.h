#pragma once

#include <vector>

#include "base/text.h"

// The product links a seller pastes into the link box, in every form the
// marketplace hands out: the desktop and phone pages' addresses, the phone detail
// address with its offerId, the phone app's share links, and a link copied from a
// browser that met the check.
namespace tessaly {

// Product ids have grown over the years: a whole run of this many digits is one.
inline constexpr int kShortestProductId = 6;
inline constexpr int kLongestProductId = 16;

struct ProductLink {
  Text id;            // the product id, digits; empty for a share link
  Text shareAddress;  // a share link, to be asked for the product it leads to
};

struct LinkBoxLinks {
  // In the order the box names them; a link that names its product twice (the
  // phone page's address with its offerId) counts once.
  std::vector<ProductLink> links;
  // Lines that name the marketplace ("1688.com") but no product, each once, as
  // written (blanks around them gone).
  std::vector<Text> linesWithoutId;
};

// An id is the whole run of digits before ".html" (any case), or after "offerId=":
// never part of a longer run, which names no product at all.
LinkBoxLinks ReadLinkBox(const Text& text);

// The product a share link's answer leads to: the id of the address the redirects
// ended at, else the first "offerId=<id>" or "/offer/<id>.html" in its body (the
// share page may send the browser on by script). Empty when there is none.
Text SharedProductId(const Text& finalAddress, const Text& body);

}  // namespace tessaly
