/*
 * Reads the module desktop layout, whose window.__INIT_DATA holds components typed "@ali/tdmod-…"
 * under data and shared models under globalData. Read looks components up by exact name with
 * Component and falls back to globalData for the title and the gallery. ModulesReader pairs it
 * with the shared wall test.
 */
#include <string_view>

#include "collect/listing_readers.h"
#include "collect/readers/page_data.h"
#include "collect/readers/page_reader.h"

// The desktop page of 2024: window.__INIT_DATA={"data":{…modules…},"globalData":{…}}.
namespace tessaly {
namespace {

using readers::At;
using readers::Component;
using readers::Json;

constexpr std::string_view kDataMarker = "window.__INIT_DATA";
constexpr std::string_view kModulePrefix = "tdmod-";

// The phone page assigns the same variable: a page that names no module of this
// layout is not parsed for one.
bool Carries(const Text& page) {
  // Both markers must appear somewhere in the page, not necessarily in the same script.
  return page.find(kDataMarker) != Text::npos && page.find(kModulePrefix) != Text::npos;
}

// A classic page may assign window.__INIT_DATA a bare {"skuModel":…}, and the phone
// page assigns it modules of its own.
bool HoldsModules(const Json& data) {
  // Only a literal whose data member holds at least one "@ali/tdmod-" component is accepted; other
  // assignments of the variable are skipped.
  return readers::HoldsComponents(At(&data, {"data"}), kModulePrefix);
}

std::optional<ProductPage> Read(const Text& page, const StopSignal* stop) {
  std::optional<ProductPage> unread;
  const std::optional<Json> data =
      readers::ScriptDataOf(page, kDataMarker, HoldsModules, stop, PageLayout::kModules, unread);
  // A literal too large to read, or a stop, yields the marked product; otherwise the result is
  // nothing.
  if (!data) return unread;
  const Json* modules = At(&*data, {"data"});
  const Json* d = At(&*data, {"globalData"});
  const Json* mainPicture = Component(modules, "tdmod-pc-od-main-pic");
  // Option lists come only from globalData here, and are null when it has none.
  const Json* skuLists = At(d, {"skuModel", "skuProps"});

  ProductPage product;
  product.layout = PageLayout::kModules;
  product.title = readers::FirstText({At(Component(modules, "tdmod-od-pc-offer-title"), {"title"}),
                                      At(d, {"tempModel", "offerTitle"})});
  // The price here is only the range, with no display-price fallback, so an empty range leaves the
  // price empty.
  product.price = readers::PriceRange(
      At(Component(modules, "tdmod-od-pc-offer-price"), {"priceModel", "currentPrices"}));
  product.itemNumber = readers::ItemNumberOf(Component(modules, "tdmod-od-pc-attribute-new"));
  // The main-picture component's list is tried first, and globalData's images only when that list
  // yields nothing.
  product.gallery = readers::MainPictures({{At(mainPicture, {"offerImgList"}), "fullPathImageURI"},
                                           {At(d, {"images"}), "fullPathImageURI"}},
                                          readers::SkuPictureAddresses(skuLists));
  product.skus = readers::SkuPicturesOf(skuLists);
  product.descriptionAddress =
      readers::AddressOf(At(Component(modules, "tdmod-od-pc-offer-description"), {"detailUrl"}));
  product.videoAddress = readers::AddressOf(At(mainPicture, {"video", "videoUrl"}));
  product.descriptionForm = DescriptionForm::kScript;
  product.galleryExpected = true;
  product.listing = ModulesListing(*data, product.title, product.price);
  readers::FinishTexts(product);
  return product;
}

}  // namespace

const PageReader& ModulesReader() {
  static constexpr PageReader kReader{PageLayout::kModules, Carries, Read,
                                      readers::MeetsTodaysWall};
  return kReader;
}

}  // namespace tessaly
