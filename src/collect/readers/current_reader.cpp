/*
 * Reads the current desktop layout, whose data literal is the argument after
 * "(window.contextPath,". Carries checks for that marker alone. Read takes the first literal that
 * holds an object at result.data and fills the product from it. Where result.data lacks a value,
 * it falls back to the offerDetail model under result.global. CurrentReader pairs these with the
 * shared wall test.
 */
#include <string_view>

#include "collect/listing_readers.h"
#include "collect/readers/page_data.h"
#include "collect/readers/page_reader.h"

// Today's desktop page: window.context=(function(b,d){…})(window.contextPath,{…});
namespace tessaly {
namespace {

using readers::At;
using readers::Json;

// The literal passed to the function that fills window.context.
constexpr std::string_view kDataMarker = "(window.contextPath,";

// A substring test only, so a page may carry the marker and still yield no product from Read.
bool Carries(const Text& page) { return page.find(kDataMarker) != Text::npos; }

// A page may pass a stray literal first: the data is the one that holds the result.
bool HoldsResult(const Json& data) {
  const Json* r = At(&data, {"result", "data"});
  return r != nullptr && r->is_object();
}

std::optional<ProductPage> Read(const Text& page, const StopSignal* stop) {
  std::optional<ProductPage> unread;
  const std::optional<Json> data =
      readers::ScriptDataOf(page, kDataMarker, HoldsResult, stop, PageLayout::kCurrent, unread);
  // With no accepted literal, unread is either still empty, meaning the page is not this layout,
  // or a product marked as too large or stopped.
  if (!data) return unread;
  const Json* r = At(&*data, {"result", "data"});
  const Json* g = At(&*data, {"result", "global", "globalData", "model", "offerDetail"});
  const Json* j = At(r, {"Root", "fields", "dataJson"});
  const Json* gallery = At(r, {"gallery", "fields"});

  ProductPage product;
  product.layout = PageLayout::kCurrent;
  product.title =
      readers::FirstText({At(r, {"productTitle", "fields", "title"}), At(gallery, {"subject"})});
  product.price = readers::TextOf(At(
      r, {"mainPrice", "fields", "finalPriceModel", "tradeWithoutPromotion", "offerPriceDisplay"}));
  // When the display price is missing or empty, the price range is used instead, e.g. prices
  // "3.50" and "4" give "3.50-4".
  if (product.price.empty())
    product.price =
        readers::PriceRange(At(r, {"mainPrice", "fields", "priceModel", "currentPrices"}));
  product.itemNumber = readers::ItemNumberOf(At(g, {"featureAttributes"}));
  const Json* skuLists = readers::NonEmptyArray(At(j, {"skuModel", "skuProps"}));
  // A missing or empty skuProps array in dataJson falls through to the one in offerDetail.
  if (skuLists == nullptr) skuLists = At(g, {"skuProps"});
  product.skus = readers::SkuPicturesOf(skuLists);
  // The candidate lists are tried in this order; the first that still holds a picture after its
  // SKU tail is dropped becomes the gallery.
  product.gallery = readers::MainPictures({{At(gallery, {"mainImage"}), "fullPathImageURI"},
                                           {At(g, {"mainImageList"}), "fullPathImageURI"},
                                           {At(gallery, {"offerImgList"}), "fullPathImageURI"},
                                           {At(j, {"images"}), "fullPathImageURI"}},
                                          readers::SkuPictureAddresses(skuLists));
  product.descriptionAddress = readers::AddressOf(At(r, {"description", "fields", "detailUrl"}));
  if (product.descriptionAddress.empty())
    product.descriptionAddress = readers::AddressOf(At(g, {"detailUrl"}));
  product.videoAddress = readers::AddressOf(At(gallery, {"video", "videoUrl"}));
  product.descriptionForm = DescriptionForm::kScript;
  product.galleryExpected = true;
  // The listing takes title and price as read here, before FinishTexts decodes the character
  // references in them.
  product.listing = CurrentListing(*data, product.title, product.price);
  readers::FinishTexts(product);
  return product;
}

}  // namespace

const PageReader& CurrentReader() {
  static constexpr PageReader kReader{PageLayout::kCurrent, Carries, Read,
                                      readers::MeetsTodaysWall};
  return kReader;
}

}  // namespace tessaly
