#include "collect/product_page.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "base/gbk.h"
#include "collect/character_references.h"
#include "collect/page_tidying.h"
#include "collect/page_yield.h"
#include "collect/sanitize_name.h"
#include "collect/script_data.h"
#include "collect/script_literal.h"
#include "text/text_primitives.h"

namespace tessaly {
namespace {

using Json = nlohmann::json;

// Where today's layouts put their data: the literal passed to the function that
// fills window.context, and the literal assigned to window.__INIT_DATA.
constexpr std::string_view kCurrentDataMarker = "(window.contextPath,";
constexpr std::string_view kModulesDataMarker = "window.__INIT_DATA";
constexpr std::string_view kModulePrefix = "@ali/tdmod-";
// "货号"
constexpr std::string_view kItemNumberName = "\xE8\xB4\xA7\xE5\x8F\xB7";

// The member reached by `path` from `from`, or null when any step is missing.
const Json* At(const Json* from, std::initializer_list<const char*> path) {
  for (const char* key : path) {
    if (from == nullptr || !from->is_object()) return nullptr;
    const auto found = from->find(key);
    if (found == from->end()) return nullptr;
    from = &*found;
  }
  return from;
}

// The data after `marker` that `holds` takes, as ScriptDataAfter reads it; a page
// whose data is too large to read, or whose reading a stop ended, gives a product
// of the layout that says so and nothing else.
std::optional<Json> ScriptDataOf(const Text& page, std::string_view marker,
                                 const std::function<bool(const Json&)>& holds,
                                 const StopSignal* stop, PageLayout layout,
                                 std::optional<ProductPage>& unread) {
  ScriptData script = ScriptDataAfter(page, marker, holds, stop);
  if (!script.data && (script.tooLarge || script.stopped)) {
    unread = ProductPage{};
    unread->layout = layout;
    unread->dataTooLarge = script.tooLarge;
  }
  return std::move(script.data);
}

// A string of the data as a text of the core: UTF-8 to GBK (a character GBK lacks
// becomes "?"), without the zero bytes a "\u0000" would put in. A number counts as
// the text JSON writes for it; anything else is the empty text.
Text TextOf(const Json* value) {
  if (value == nullptr) return {};
  Text text;
  if (value->is_string()) {
    text = Utf8ToGbk(value->get_ref<const std::string&>());
  } else if (value->is_number()) {
    text = value->dump();
  }
  std::erase(text, '\0');
  return text;
}

// The first text of `candidates` that is not empty.
Text FirstText(std::initializer_list<const Json*> candidates) {
  for (const Json* candidate : candidates) {
    Text text = TextOf(candidate);
    if (!text.empty()) return text;
  }
  return {};
}

// An address as the data writes it, made whole: "//host/…" is https. Only http and
// https addresses are fetched; anything else gives the empty text.
Text AddressOf(const Json* value) {
  Text address = TrimSpaces(TextOf(value));
  if (address.starts_with("//")) address.insert(0, "https:");
  if (FindText(address, "http://", 1, true) == 1 || FindText(address, "https://", 1, true) == 1)
    return address;
  return {};
}

const Json* NonEmptyArray(const Json* value) {
  return value != nullptr && value->is_array() && !value->empty() ? value : nullptr;
}

// The addresses of a picture list, in order, each once. An entry is the address
// itself or an object that holds it under `member`.
std::vector<Text> PictureList(const Json* list, const char* member) {
  std::vector<Text> addresses;
  if (list == nullptr || !list->is_array()) return addresses;
  // A page may list hundreds of thousands: each address is looked up once.
  std::unordered_set<Text> seen;
  for (const Json& entry : *list) {
    Text address = AddressOf(entry.is_object() ? At(&entry, {member}) : &entry);
    if (address.empty() || !seen.insert(address).second) continue;
    addresses.push_back(std::move(address));
  }
  return addresses;
}

// The first list that yields an address.
std::vector<Text> FirstPictureList(
    std::initializer_list<std::pair<const Json*, const char*>> lists) {
  for (const auto& [list, member] : lists) {
    std::vector<Text> addresses = PictureList(list, member);
    if (!addresses.empty()) return addresses;
  }
  return {};
}

std::optional<double> PriceValue(const Text& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// The lowest price, or "lowest-highest" when the prices differ, each as the page
// writes it.
Text PriceRange(const Json* prices) {
  if (prices == nullptr || !prices->is_array()) return {};
  Text lowest, highest;
  double low = 0, high = 0;
  for (const Json& entry : *prices) {
    const Text text = TrimSpaces(TextOf(At(&entry, {"price"})));
    const std::optional<double> value = PriceValue(text);
    if (!value) continue;
    if (lowest.empty() || *value < low) {
      lowest = text;
      low = *value;
    }
    if (highest.empty() || *value > high) {
      highest = text;
      high = *value;
    }
  }
  if (lowest.empty() || low == high) return lowest;
  return ConcatText(lowest, "-", highest);
}

// The value of the first attribute named exactly "货号" in a list of {name, value}.
Text ItemNumberOf(const Json* attributes) {
  if (attributes == nullptr || !attributes->is_array()) return {};
  for (const Json& attribute : *attributes) {
    const Json* name = At(&attribute, {"name"});
    if (name != nullptr && name->is_string() &&
        name->get_ref<const std::string&>() == kItemNumberName)
      return TextOf(At(&attribute, {"value"}));
  }
  return {};
}

// From the first option list in which an option has a picture: every option with a
// picture, named as its file will be.
std::vector<SkuPicture> SkuPicturesOf(const Json* lists) {
  std::vector<SkuPicture> pictures;
  if (lists == nullptr || !lists->is_array()) return pictures;
  for (const Json& list : *lists) {
    const Json* options = At(&list, {"value"});
    if (options == nullptr || !options->is_array()) continue;
    int position = 0;
    for (const Json& option : *options) {
      Text address = AddressOf(At(&option, {"imageUrl"}));
      if (address.empty()) continue;
      pictures.push_back(
          {std::move(address), SkuFileName(TextOf(At(&option, {"name"})), ++position)});
    }
    if (!pictures.empty()) break;
  }
  return pictures;
}

// Titles, item numbers and prices are read as a person reads them, whatever the
// layout: a seller may have typed "&amp;" into a title that the page then escaped.
void FinishTexts(ProductPage& product) {
  product.title = SanitizeName(DecodeCharacterReferences(product.title));
  product.itemNumber = DecodeCharacterReferences(product.itemNumber);
  product.price = DecodeCharacterReferences(product.price);
}

std::optional<ProductPage> ReadCurrent(const Text& page, const StopSignal* stop) {
  if (FindText(page, Text(kCurrentDataMarker), 1, false) == -1) return std::nullopt;
  const auto holdsResult = [](const Json& data) {
    const Json* r = At(&data, {"result", "data"});
    return r != nullptr && r->is_object();
  };
  std::optional<ProductPage> unread;
  const std::optional<Json> data =
      ScriptDataOf(page, kCurrentDataMarker, holdsResult, stop, PageLayout::kCurrent, unread);
  if (!data) return unread;
  const Json* r = At(&*data, {"result", "data"});
  const Json* g = At(&*data, {"result", "global", "globalData", "model", "offerDetail"});
  const Json* j = At(r, {"Root", "fields", "dataJson"});

  ProductPage product;
  product.layout = PageLayout::kCurrent;
  product.title = FirstText(
      {At(r, {"productTitle", "fields", "title"}), At(r, {"gallery", "fields", "subject"})});
  product.price = TextOf(At(
      r, {"mainPrice", "fields", "finalPriceModel", "tradeWithoutPromotion", "offerPriceDisplay"}));
  if (product.price.empty())
    product.price = PriceRange(At(r, {"mainPrice", "fields", "priceModel", "currentPrices"}));
  product.itemNumber = ItemNumberOf(At(g, {"featureAttributes"}));
  product.gallery = FirstPictureList({{At(r, {"gallery", "fields", "offerImgList"}), ""},
                                      {At(j, {"images"}), "fullPathImageURI"}});
  const Json* skuLists = NonEmptyArray(At(j, {"skuModel", "skuProps"}));
  product.skus = SkuPicturesOf(skuLists != nullptr ? skuLists : At(g, {"skuProps"}));
  product.descriptionAddress = AddressOf(At(r, {"description", "fields", "detailUrl"}));
  if (product.descriptionAddress.empty())
    product.descriptionAddress = AddressOf(At(g, {"detailUrl"}));
  product.videoAddress = AddressOf(At(r, {"gallery", "fields", "video", "videoUrl"}));
  FinishTexts(product);
  return product;
}

// The data of the module whose componentType is "@ali/tdmod-<name>".
const Json* Module(const Json& modules, std::string_view name) {
  for (const Json& module : modules) {
    const Json* type = At(&module, {"componentType"});
    if (type == nullptr || !type->is_string()) continue;
    const std::string& text = type->get_ref<const std::string&>();
    if (text.size() == kModulePrefix.size() + name.size() && text.starts_with(kModulePrefix) &&
        text.ends_with(name))
      return At(&module, {"data"});
  }
  return nullptr;
}

bool HoldsModules(const Json& modules) {
  if (!modules.is_object() && !modules.is_array()) return false;
  return std::any_of(modules.begin(), modules.end(), [](const Json& module) {
    const Json* type = At(&module, {"componentType"});
    return type != nullptr && type->is_string();
  });
}

std::optional<ProductPage> ReadModules(const Text& page, const StopSignal* stop) {
  if (FindText(page, Text(kModulesDataMarker), 1, false) == -1) return std::nullopt;
  // A classic page may assign window.__INIT_DATA a bare {"skuModel":…}: no modules.
  const auto holdsModules = [](const Json& data) {
    const Json* modules = At(&data, {"data"});
    return modules != nullptr && HoldsModules(*modules);
  };
  std::optional<ProductPage> unread;
  const std::optional<Json> data =
      ScriptDataOf(page, kModulesDataMarker, holdsModules, stop, PageLayout::kModules, unread);
  if (!data) return unread;
  const Json* modules = At(&*data, {"data"});
  const Json* d = At(&*data, {"globalData"});
  const Json* mainPicture = Module(*modules, "pc-od-main-pic");

  ProductPage product;
  product.layout = PageLayout::kModules;
  product.title = FirstText(
      {At(Module(*modules, "od-pc-offer-title"), {"title"}), At(d, {"tempModel", "offerTitle"})});
  product.price =
      PriceRange(At(Module(*modules, "od-pc-offer-price"), {"priceModel", "currentPrices"}));
  product.itemNumber = ItemNumberOf(Module(*modules, "od-pc-attribute-new"));
  product.gallery = FirstPictureList(
      {{At(mainPicture, {"offerImgList"}), ""}, {At(d, {"images"}), "fullPathImageURI"}});
  product.skus = SkuPicturesOf(At(d, {"skuModel", "skuProps"}));
  product.descriptionAddress =
      AddressOf(At(Module(*modules, "od-pc-offer-description"), {"detailUrl"}));
  product.videoAddress = AddressOf(At(mainPicture, {"video", "videoUrl"}));
  FinishTexts(product);
  return product;
}

ProductPage ReadClassic(const Text& page, Desktop* events) {
  ProductPage product;
  product.layout = PageLayout::kClassic;
  product.title = ProductTitle(page);
  product.itemNumber = ProductItemNumber(page);
  product.price = ProductPrice(page);
  product.gallery = GalleryPictureAddresses(page);
  product.skus = SkuPictures(page, events);
  product.descriptionAddress = DescriptionDocumentAddress(page);
  return product;
}

}  // namespace

const char* PageLayoutName(PageLayout layout) {
  switch (layout) {
    case PageLayout::kClassic:
      return "classic";
    case PageLayout::kCurrent:
      return "current";
    case PageLayout::kModules:
      return "modules";
  }
  return "classic";
}

ProductPage ReadProductPage(const Text& page, Desktop* events, const StopSignal* stop) {
  std::optional<ProductPage> product = ReadCurrent(page, stop);
  if (!product) product = ReadModules(page, stop);
  if (!product) product = ReadClassic(page, events);
  TidyProductPage(*product);
  return std::move(*product);
}

}  // namespace tessaly
