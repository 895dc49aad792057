/*
 * Cleans a product read from a page in place. Control characters are stripped from its title, item
 * number and price, and its SKU pictures are given file names that do not clash.
 */
#include "collect/page_tidying.h"

#include "base/control_characters.h"
#include "collect/sku_file_names.h"

namespace tessaly {

void TidyProductPage(ProductPage& product) {
  product.title = WithoutControlCharacters(product.title);
  product.itemNumber = WithoutControlCharacters(product.itemNumber);
  product.price = WithoutControlCharacters(product.price);
  GiveSkuPicturesDistinctFiles(product.skus);
}

}  // namespace tessaly
