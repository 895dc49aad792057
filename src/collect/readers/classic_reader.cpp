#include "collect/page_yield.h"
#include "collect/readers/page_reader.h"

// Pages of about 2015-2018: meta tags and markup markers.
namespace tessaly {
namespace {

// Every page may carry the meta tags: the classic reader is the last one asked.
bool Carries(const Text& /*page*/) { return true; }

std::optional<ProductPage> Read(const Text& page, const StopSignal* /*stop*/) {
  ProductPage product;
  product.layout = PageLayout::kClassic;
  product.title = ProductTitle(page);
  product.itemNumber = ProductItemNumber(page);
  product.price = ProductPrice(page);
  product.gallery = GalleryPictureAddresses(page);
  product.skus = SkuPictures(page);
  product.descriptionAddress = DescriptionDocumentAddress(page);
  product.listing = ClassicListing(page);
  return product;
}

// The login form, or its picture, anywhere in the page, also beside a product.
bool MeetsWall(const Text& page, const ProductPage& /*product*/) { return MeetsClassicWall(page); }

}  // namespace

const PageReader& ClassicReader() {
  static constexpr PageReader kReader{PageLayout::kClassic, Carries, Read, MeetsWall};
  return kReader;
}

}  // namespace tessaly
