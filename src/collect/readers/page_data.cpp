/*
 * Helpers the JSON-based readers share: extracting a page's data literal, null-tolerant path
 * lookups, and turning picked values into GBK text, addresses, price ranges, item numbers and
 * option pictures. Every lookup accepts a null Json pointer and passes null or empty on, so
 * readers chain them without checking each step. The readers call FinishTexts last.
 */
#include "collect/readers/page_data.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <unordered_set>

#include "base/gbk.h"
#include "collect/character_references.h"
#include "collect/page_yield.h"
#include "collect/sanitize_name.h"
#include "collect/script_data.h"
#include "collect/script_literal.h"
#include "collect/web_address.h"
#include "text/text_primitives.h"

namespace tessaly::readers {
namespace {

// "货号"
constexpr std::string_view kItemNumberName = "\xE8\xB4\xA7\xE5\x8F\xB7";
constexpr std::string_view kComponentPrefix = "@ali/";

// The whole text must parse as a number: "12.5" gives 12.5, while "12.5x" or an empty text gives
// nothing, so PriceRange skips that entry.
std::optional<double> PriceValue(const Text& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

const std::string* TypeOf(const Json& component) {
  const Json* type = At(&component, {"componentType"});
  // Null when the component has no string componentType, including when it is not an object.
  return type != nullptr && type->is_string() ? &type->get_ref<const std::string&>() : nullptr;
}

bool Contains(const Text& page, std::string_view marker) { return page.find(marker) != Text::npos; }

// A check's configuration, window._config_ = {…, action: "captcha", …}: only with
// an action is it the check itself rather than a page's own settings.
bool CarriesCheckConfiguration(const Text& page) {
  // Only the text from the assignment up to the next "</script" is searched for "action"; with no
  // closing tag, the rest of the page is searched.
  const std::size_t at = page.find("window._config_");
  if (at == Text::npos) return false;
  const std::size_t end = page.find("</script", at);
  return page.substr(at, end == Text::npos ? Text::npos : end - at).find("action") != Text::npos;
}

}  // namespace

std::optional<Json> ScriptDataOf(const Text& page, std::string_view marker,
                                 const std::function<bool(const Json&)>& accepts,
                                 const StopSignal* stop, PageLayout layout,
                                 std::optional<ProductPage>& unread) {
  ScriptData script = ScriptDataAfter(page, marker, accepts, stop);
  // unread is written only when reading failed for size or a stop; a page with no accepted literal
  // leaves it as the caller passed it.
  if (!script.data && (script.tooLarge || script.stopped)) {
    unread = ProductPage{};
    unread->layout = layout;
    unread->dataTooLarge = script.tooLarge;
  }
  return std::move(script.data);
}

const Json* At(const Json* from, std::initializer_list<const char*> path) {
  // An empty path returns from itself. A null start, a non-object along the way or a missing key
  // ends in null, so paths chain across absent parts.
  for (const char* key : path) {
    if (from == nullptr || !from->is_object()) return nullptr;
    const auto found = from->find(key);
    if (found == from->end()) return nullptr;
    from = &*found;
  }
  return from;
}

const Json* NonEmptyArray(const Json* value) {
  return value != nullptr && value->is_array() && !value->empty() ? value : nullptr;
}

const Json* Component(const Json* components, std::string_view name) {
  if (components == nullptr || (!components->is_object() && !components->is_array()))
    return nullptr;
  for (const Json& component : *components) {
    const std::string* type = TypeOf(component);
    // The length check together with prefix and suffix makes the match exact: for name "x-title",
    // "@ali/x-title" matches but "@ali/big-x-title" does not. Iterating an object visits its
    // values, and the first match wins.
    if (type != nullptr && type->size() == kComponentPrefix.size() + name.size() &&
        type->starts_with(kComponentPrefix) && type->ends_with(name))
      return At(&component, {"data"});
  }
  return nullptr;
}

bool HoldsComponents(const Json* components, std::string_view prefix) {
  if (components == nullptr || (!components->is_object() && !components->is_array())) return false;
  return std::any_of(components->begin(), components->end(), [&](const Json& component) {
    const std::string* type = TypeOf(component);
    // Here only the start of the type after "@ali/" must match, not the whole type.
    return type != nullptr && type->starts_with(kComponentPrefix) &&
           std::string_view(*type).substr(kComponentPrefix.size()).starts_with(prefix);
  });
}

Text TextOf(const Json* value) {
  if (value == nullptr) return {};
  if (value->is_string()) return WithoutZeroBytes(Utf8ToGbk(value->get_ref<const std::string&>()));
  if (value->is_number()) return value->dump();
  return {};
}

Text FirstText(std::initializer_list<const Json*> candidates) {
  for (const Json* candidate : candidates) {
    Text text = TextOf(candidate);
    if (!text.empty()) return text;
  }
  return {};
}

Text AddressOf(const Json* value) { return WholeWebAddress(TrimSpaces(TextOf(value))); }

std::vector<Text> PictureAddresses(const Json* list, const char* member) {
  std::vector<Text> addresses;
  if (list == nullptr || !list->is_array()) return addresses;
  for (const Json& entry : *list) {
    // An object entry is read at member, and any other entry is taken as the address itself;
    // entries that give no address are dropped.
    Text address = AddressOf(entry.is_object() ? At(&entry, {member}) : &entry);
    if (!address.empty()) addresses.push_back(std::move(address));
  }
  return addresses;
}

std::vector<Text> MainPictures(std::initializer_list<std::pair<const Json*, const char*>> lists,
                               const std::vector<Text>& skuAddresses) {
  for (const auto& [list, member] : lists) {
    // The SKU tail is cut before repeats are removed, because the tail is matched position by
    // position against the option addresses.
    std::vector<Text> pictures = WithoutSkuTail(PictureAddresses(list, member), skuAddresses);
    // A page may list hundreds of thousands: each address is looked up once.
    std::vector<Text> once;
    std::unordered_set<Text> seen;
    for (Text& address : pictures) {
      if (seen.insert(address).second) once.push_back(std::move(address));
    }
    if (!once.empty()) return once;
  }
  return {};
}

Text PriceRange(const Json* prices) {
  if (prices == nullptr || !prices->is_array()) return {};
  Text lowest, highest;
  double low = 0, high = 0;
  for (const Json& entry : *prices) {
    const Text text = TrimSpaces(TextOf(At(&entry, {"price"})));
    const std::optional<double> value = PriceValue(text);
    if (!value) continue;
    // The first text of the lowest and of the highest value is kept: for "2", "1.5", "1.50" low is
    // "1.5" and high is "2", giving "1.5-2"; when all values are equal, the result is just the one
    // text.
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

Text ItemNumberOf(const Json* attributes) {
  if (attributes == nullptr || !attributes->is_array()) return {};
  // Only the first attribute with that exact name counts; its value is returned even when it is
  // empty text.
  for (const Json& attribute : *attributes) {
    const Json* name = At(&attribute, {"name"});
    if (name != nullptr && name->is_string() &&
        name->get_ref<const std::string&>() == kItemNumberName)
      return TextOf(At(&attribute, {"value"}));
  }
  return {};
}

std::vector<SkuPicture> SkuPicturesOf(const Json* lists) {
  std::vector<SkuPicture> pictures;
  if (lists == nullptr || !lists->is_array()) return pictures;
  for (const Json& list : *lists) {
    const Json* options = At(&list, {"value"});
    if (options == nullptr || !options->is_array()) continue;
    // Numbering restarts with each list, starts at 1 and counts only options that have a picture.
    int position = 0;
    for (const Json& option : *options) {
      Text address = AddressOf(At(&option, {"imageUrl"}));
      if (address.empty()) continue;
      pictures.push_back(
          {std::move(address), SkuFileName(TextOf(At(&option, {"name"})), ++position)});
    }
    // Stops at the first list that yielded any picture, so later lists are never read.
    if (!pictures.empty()) break;
  }
  return pictures;
}

std::vector<Text> SkuPictureAddresses(const Json* lists) {
  std::vector<Text> addresses;
  if (lists == nullptr || !lists->is_array()) return addresses;
  for (const Json& list : *lists) {
    // Unlike SkuPicturesOf, every list is read, in order.
    std::vector<Text> more = PictureAddresses(At(&list, {"value"}), "imageUrl");
    std::move(more.begin(), more.end(), std::back_inserter(addresses));
  }
  return addresses;
}

std::vector<Text> WithoutSkuTail(std::vector<Text> pictures,
                                 const std::vector<Text>& skuAddresses) {
  // The longest ending of the list that is a beginning of the SKU pictures; never
  // the whole list, so that a page whose pictures are all options' keeps them.
  std::size_t tail = std::min(pictures.size() - (pictures.empty() ? 0 : 1), skuAddresses.size());
  // The longest tail is tried first: pictures [a,b,s1,s2] with options [s1,s2,s3] start at 3
  // ([b,s1,s2], no match), then 2 ([s1,s2], match), leaving [a,b]. Starting one below the list
  // size keeps a list made only of option pictures whole.
  for (; tail > 0; --tail) {
    if (std::equal(pictures.end() - static_cast<std::ptrdiff_t>(tail), pictures.end(),
                   skuAddresses.begin()))
      break;
  }
  pictures.resize(pictures.size() - tail);
  return pictures;
}

void FinishTexts(ProductPage& product) {
  // Only the title also goes through SanitizeName, after its references are decoded.
  product.title = SanitizeName(DecodeCharacterReferences(product.title));
  product.itemNumber = DecodeCharacterReferences(product.itemNumber);
  product.price = DecodeCharacterReferences(product.price);
}

bool CarriesCheckPage(const Text& page) {
  // The slider check's form, its token, its widgets, and the flag of the page that
  // stands in for a refused one.
  static constexpr std::array<std::string_view, 6> kMarkers = {
      "_____tmd_____",         "x5secdata",    "nocaptcha",
      "<!--rgv587_flag:sm-->", "nc_1_wrapper", "baxia-dialog"};
  // Any one marker is enough; the configuration check runs only when no marker is found.
  return std::any_of(kMarkers.begin(), kMarkers.end(),
                     [&](std::string_view marker) { return Contains(page, marker); }) ||
         CarriesCheckConfiguration(page);
}

bool MeetsTodaysWall(const Text& page, const ProductPage& product) {
  // The title is the only sign of a product here, and an empty title is still not the wall unless
  // the page carries a check marker.
  return product.title.empty() && CarriesCheckPage(page);
}

}  // namespace tessaly::readers
