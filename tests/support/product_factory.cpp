/*
 * Builds a FixtureProduct from a ProductSpec by copying its texts and filling its gallery,
 * description and SKU lists with the marketplace's images for the product's id, numbered from 1 up
 * to each count.
 */
#include "support/product_factory.h"

namespace tessaly::testing {

FixtureProduct MakeProduct(const std::string& id, const ProductSpec& spec) {
  FixtureProduct product;
  product.id = id;
  product.title = spec.title;
  product.price = spec.price;
  product.item_number = spec.itemNumber;
  for (int n = 1; n <= spec.gallery; ++n) {
    product.gallery_images.push_back(FixtureMarketplace::GalleryImage(id, n));
  }
  for (int n = 1; n <= spec.description; ++n) {
    product.description_images.push_back(FixtureMarketplace::DescriptionImage(id, n));
  }
  // The nth option in spec order gets SKU image n, starting at 1.
  int n = 0;
  for (const std::string& name : spec.options) {
    product.skus.emplace_back(name, FixtureMarketplace::SkuImage(id, ++n));
  }
  return product;
}

}  // namespace tessaly::testing
