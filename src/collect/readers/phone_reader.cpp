#include <string_view>

#include "collect/listing_readers.h"
#include "collect/page_yield.h"
#include "collect/readers/page_data.h"
#include "collect/readers/page_reader.h"

// The page the marketplace gives a phone, and may give a browser it takes for one:
// window.__INIT_DATA={"data":{"<n>":{"componentType":"@ali/cmod-od-wap-…",
// "data":{…}},…},"globalData":{…}}, often after window.__GLOBAL_DADA=….
namespace tessaly {
namespace {

using readers::At;
using readers::Component;
using readers::Json;

constexpr std::string_view kDataMarker = "window.__INIT_DATA";
constexpr std::string_view kComponentPrefix = "cmod-od";

// The desktop module pages assign the same variable: a page that names no
// component of this layout is not parsed for one.
bool Carries(const Text& page) {
  return page.find(kDataMarker) != Text::npos && page.find(kComponentPrefix) != Text::npos;
}

// The phone page's options come as {imgUrl, name}, one list of them.
std::vector<SkuPicture> SkuPicturesOf(const Json* images) {
  std::vector<SkuPicture> pictures;
  if (images == nullptr || !images->is_array()) return pictures;
  int position = 0;
  for (const Json& image : *images) {
    Text address = readers::AddressOf(At(&image, {"imgUrl"}));
    if (address.empty()) continue;
    pictures.push_back(
        {std::move(address), SkuFileName(readers::TextOf(At(&image, {"name"})), ++position)});
  }
  return pictures;
}

bool HoldsPhoneComponents(const Json& data) {
  return readers::HoldsComponents(At(&data, {"data"}), kComponentPrefix);
}

std::optional<ProductPage> Read(const Text& page, const StopSignal* stop) {
  std::optional<ProductPage> unread;
  const std::optional<Json> data = readers::ScriptDataOf(page, kDataMarker, HoldsPhoneComponents,
                                                         stop, PageLayout::kPhone, unread);
  if (!data) return unread;
  const Json* components = At(&*data, {"data"});
  const Json* d = At(&*data, {"globalData"});
  const Json* mainPicture = Component(components, "cmod-od-wap-main-pic");
  const Json* skuImages = At(mainPicture, {"skuImages"});

  ProductPage product;
  product.layout = PageLayout::kPhone;
  product.title = readers::FirstText(
      {At(Component(components, "cmod-od-wap-offer-title"), {"title"}),
       At(mainPicture, {"offerInfoModel", "title"}), At(d, {"tempModel", "offerTitle"})});
  product.itemNumber = readers::ItemNumberOf(
      At(Component(components, "cmod-od-wap-offer-attribute"), {"propsList"}));
  // The price module holds only the first tier where the order data holds every
  // option's range: the range is what the desktop page of the product shows.
  product.price =
      readers::PriceRange(At(d, {"orderParamModel", "orderParam", "skuParam", "skuRangePrices"}));
  if (product.price.empty())
    product.price = readers::PriceRange(
        At(Component(components, "cmod-od-wap-offer-price"), {"priceModel", "currentPrices"}));
  product.skus = SkuPicturesOf(skuImages);
  product.gallery = readers::MainPictures({{At(mainPicture, {"offerImgList"}), "fullPathImageURI"},
                                           {At(d, {"images"}), "fullPathImageURI"}},
                                          readers::PictureAddresses(skuImages, "imgUrl"));
  product.descriptionAddress =
      readers::AddressOf(At(Component(components, "cmod-odw-basic-description"), {"detailUrl"}));
  product.videoAddress = readers::AddressOf(At(mainPicture, {"videoUrl"}));
  product.descriptionForm = DescriptionForm::kScript;
  product.galleryExpected = true;
  product.listing = PhoneListing(*data, product.title);
  readers::FinishTexts(product);
  return product;
}

}  // namespace

const PageReader& PhoneReader() {
  static constexpr PageReader kReader{PageLayout::kPhone, Carries, Read, readers::MeetsTodaysWall};
  return kReader;
}

}  // namespace tessaly
