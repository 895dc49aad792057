#pragma once

#include <nlohmann/json.hpp>

#include "base/text.h"
#include "collect/product_listing.h"

// The listing as today's layouts carry it, read from their already parsed script
// data. `title` and `price` are the product's as its reader found them, before the
// title was made safe as a name: an option without a price of its own is sold at
// the product's price.
namespace tessaly {

// The literal handed to the function that fills window.context: result.data and
// result.global.
ProductListing CurrentListing(const nlohmann::json& data, const Text& title, const Text& price);

// window.__INIT_DATA of the module pages: data (the modules) and globalData.
ProductListing ModulesListing(const nlohmann::json& data, const Text& title, const Text& price);

// window.__INIT_DATA of the phone page: data (its components) and globalData. Its
// options have no prices: the phone page loads them later.
ProductListing PhoneListing(const nlohmann::json& data, const Text& title);

}  // namespace tessaly
