#include "collect/listing_readers.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/control_characters.h"
#include "base/gbk.h"
#include "collect/character_references.h"
#include "collect/page_patterns.h"
#include "collect/readers/page_data.h"
#include "collect/script_data.h"
#include "text/text_between.h"
#include "text/text_primitives.h"

namespace tessaly {
namespace {

using readers::At;
using readers::Component;
using readers::Json;

// More combinations than any product sells; a page that claims more is cut there
// rather than making the run write millions of rows.
constexpr std::size_t kMaxOptions = 10000;
// How the pages join the names of a combination, escaped as served.
constexpr std::string_view kNameJoint = "&gt;";

const Json* ArrayAt(const Json* from, std::initializer_list<const char*> path) {
  const Json* found = At(from, path);
  return found != nullptr && found->is_array() ? found : nullptr;
}

// A string or number of the data as UTF-8, as the page gives it.
std::string RawText(const Json* value) {
  if (value == nullptr) return {};
  if (value->is_string()) return value->get_ref<const std::string&>();
  if (value->is_number()) return value->dump();
  return {};
}

// What a person reads: references decoded, control characters (which a title may
// carry to a terminal or a spreadsheet) dropped.
Text Readable(const Text& text) {
  return WithoutControlCharacters(DecodeCharacterReferences(text));
}

Text ReadableOf(const Json* value) { return Readable(Utf8ToGbk(RawText(value))); }

// The names of a combination as the page joins them.
std::vector<std::string> SplitNames(const std::string& joined) {
  std::vector<std::string> names;
  std::size_t from = 0;
  while (true) {
    const std::size_t joint = joined.find(kNameJoint, from);
    names.push_back(joined.substr(from, joint - from));
    if (joint == std::string::npos) return names;
    from = joint + kNameJoint.size();
  }
}

ListedOption OptionOf(const std::vector<std::string>& names) {
  ListedOption option;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const Text readable = Readable(Utf8ToGbk(names[i]));
    if (i == 0) {
      option.firstName = readable;
    } else {
      option.names += " / ";
    }
    option.names += readable;
  }
  return option;
}

// The option lists' names (UTF-8), list by list: skuProps[].value[].name.
std::vector<std::vector<std::string>> OptionLists(const Json* lists) {
  std::vector<std::vector<std::string>> names;
  if (lists == nullptr || !lists->is_array()) return names;
  for (const Json& list : *lists) {
    const Json* values = ArrayAt(&list, {"value"});
    if (values == nullptr) continue;
    std::vector<std::string> listNames;
    for (const Json& value : *values) {
      std::string name = RawText(At(&value, {"name"}));
      if (!name.empty()) listNames.push_back(std::move(name));
    }
    if (!listNames.empty()) names.push_back(std::move(listNames));
  }
  return names;
}

// Every combination of one name from each list, the first list slowest, as the
// pages show them; names only.
std::vector<ListedOption> Combinations(const std::vector<std::vector<std::string>>& lists) {
  std::vector<ListedOption> options;
  if (lists.empty()) return options;
  std::vector<std::size_t> at(lists.size(), 0);
  while (options.size() < kMaxOptions) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < lists.size(); ++i) names.push_back(lists[i][at[i]]);
    options.push_back(OptionOf(names));
    std::size_t list = lists.size();
    while (list > 0) {
      --list;
      if (++at[list] < lists[list].size()) break;
      at[list] = 0;
      if (list == 0) return options;
    }
  }
  return options;
}

struct PriceRule {
  bool ranged = false;  // the price goes by quantity, not by option
  Text tiers;
};

// skuParam: {skuPriceType, skuRangePrices[{beginAmount, price}]}.
PriceRule PriceRuleOf(const Json* orderParam) {
  PriceRule rule;
  const Json* skuParam = At(orderParam, {"skuParam"});
  if (skuParam == nullptr) skuParam = orderParam;
  rule.ranged = RawText(At(skuParam, {"skuPriceType"})) == "rangePrice";
  const Json* tiers = ArrayAt(skuParam, {"skuRangePrices"});
  if (!rule.ranged || tiers == nullptr) return rule;
  for (const Json& tier : *tiers) {
    const Text amount = ReadableOf(At(&tier, {"beginAmount"}));
    const Text price = ReadableOf(At(&tier, {"price"}));
    if (amount.empty() && price.empty()) continue;
    if (!rule.tiers.empty()) rule.tiers += Utf8ToGbk("；");
    rule.tiers += ConcatText(amount, Utf8ToGbk("件起 "), price);
  }
  return rule;
}

// skuInfoMap: combinations keyed by their names joined with "&gt;", each
// {specAttrs, price, discountPrice, canBookCount, skuId}. In the order of the
// option lists where they name the combination's options; the rest after them.
std::vector<ListedOption> PricedOptions(const Json* map, const Json* lists, const PriceRule& rule,
                                        const Text& productPrice) {
  const std::vector<std::vector<std::string>> names = OptionLists(lists);
  if (map == nullptr || !map->is_object() || map->empty()) return Combinations(names);
  std::vector<std::map<std::string, std::size_t>> positions(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    for (std::size_t j = 0; j < names[i].size(); ++j) positions[i].emplace(names[i][j], j);
  }
  struct Entry {
    std::vector<std::size_t> order;  // empty: not in the lists, so after those that are
    ListedOption option;
  };
  std::vector<Entry> entries;
  for (const auto& [key, sku] : map->items()) {
    if (entries.size() == kMaxOptions) break;
    std::string joined = RawText(At(&sku, {"specAttrs"}));
    if (joined.empty()) joined = key;
    const std::vector<std::string> parts = SplitNames(joined);
    Entry entry;
    if (parts.size() == names.size()) {
      for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto found = positions[i].find(parts[i]);
        if (found == positions[i].end()) {
          entry.order.clear();
          break;
        }
        entry.order.push_back(found->second);
      }
    }
    entry.option = OptionOf(parts);
    entry.option.price = ReadableOf(At(&sku, {"price"}));
    if (entry.option.price.empty() && rule.ranged) entry.option.price = productPrice;
    entry.option.promotionPrice = ReadableOf(At(&sku, {"discountPrice"}));
    entry.option.stock = ReadableOf(At(&sku, {"canBookCount"}));
    entries.push_back(std::move(entry));
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.order.empty() || b.order.empty()) return !a.order.empty() && b.order.empty();
    return a.order < b.order;
  });
  std::vector<ListedOption> options;
  for (Entry& entry : entries) options.push_back(std::move(entry.option));
  return options;
}

// [{name, value}] or [{name, values[]}], in the page's order.
std::vector<ListedAttribute> Attributes(const Json* list) {
  std::vector<ListedAttribute> attributes;
  if (list == nullptr || !list->is_array()) return attributes;
  for (const Json& entry : *list) {
    ListedAttribute attribute{ReadableOf(At(&entry, {"name"})), ReadableOf(At(&entry, {"value"}))};
    const Json* values = ArrayAt(&entry, {"values"});
    if (At(&entry, {"value"}) == nullptr && values != nullptr) {
      for (const Json& value : *values) {
        const Text text = ReadableOf(&value);
        if (text.empty()) continue;
        if (!attribute.value.empty()) attribute.value += Utf8ToGbk("，");
        attribute.value += text;
      }
    }
    if (attribute.name.empty() && attribute.value.empty()) continue;
    attributes.push_back(std::move(attribute));
  }
  return attributes;
}

// What the three script layouts share: the order parameters beside the options.
void AddOrderParameters(ProductListing& listing, const Json* orderParam, const Json* skuMap,
                        const Json* skuLists, const Text& price) {
  const PriceRule rule = PriceRuleOf(orderParam);
  listing.options = PricedOptions(skuMap, skuLists, rule, Readable(price));
  listing.beginAmount = ReadableOf(At(orderParam, {"beginNum"}));
  listing.priceTiers = rule.tiers;
}

}  // namespace

ProductListing CurrentListing(const Json& data, const Text& title, const Text& price) {
  const Json* j = At(&data, {"result", "data", "Root", "fields", "dataJson"});
  const Json* g = At(&data, {"result", "global", "globalData", "model", "offerDetail"});
  ProductListing listing;
  listing.title = Readable(title);
  const Json* skuLists = ArrayAt(j, {"skuModel", "skuProps"});
  AddOrderParameters(
      listing, At(j, {"orderParamModel", "orderParam"}), At(j, {"skuModel", "skuInfoMap"}),
      skuLists != nullptr && !skuLists->empty() ? skuLists : At(g, {"skuProps"}), price);
  listing.attributes = Attributes(At(g, {"featureAttributes"}));
  listing.category = ReadableOf(At(g, {"leafCategoryName"}));
  return listing;
}

ProductListing ModulesListing(const Json& data, const Text& title, const Text& price) {
  const Json* d = At(&data, {"globalData"});
  ProductListing listing;
  listing.title = Readable(title);
  AddOrderParameters(listing, At(d, {"orderParamModel", "orderParam"}),
                     At(d, {"skuModel", "skuInfoMap"}), At(d, {"skuModel", "skuProps"}), price);
  listing.attributes = Attributes(Component(At(&data, {"data"}), "tdmod-od-pc-attribute-new"));
  return listing;
}

ProductListing PhoneListing(const Json& data, const Text& title) {
  const Json* d = At(&data, {"globalData"});
  const Json* components = At(&data, {"data"});
  ProductListing listing;
  listing.title = Readable(title);
  const Json* orderParam = At(d, {"orderParamModel", "orderParam"});
  const PriceRule rule = PriceRuleOf(orderParam);
  std::vector<std::vector<std::string>> lists = OptionLists(At(d, {"skuModel", "skuProps"}));
  if (lists.empty()) {
    // The pictures' list names the first list's options when nothing else does.
    std::vector<std::string> names;
    const Json* pictures = ArrayAt(Component(components, "cmod-od-wap-main-pic"), {"skuImages"});
    if (pictures != nullptr) {
      for (const Json& picture : *pictures) {
        std::string name = RawText(At(&picture, {"name"}));
        if (!name.empty()) names.push_back(std::move(name));
      }
    }
    if (!names.empty()) lists.push_back(std::move(names));
  }
  listing.options = Combinations(lists);
  listing.beginAmount = ReadableOf(At(orderParam, {"beginNum"}));
  listing.priceTiers = rule.tiers;
  listing.attributes =
      Attributes(At(Component(components, "cmod-od-wap-offer-attribute"), {"propsList"}));
  return listing;
}

ProductListing ClassicListing(const Text& page) {
  ProductListing listing;
  listing.title = Readable(TextBetween(page, kTitleMarkers.left, kTitleMarkers.right));
  // The option lists sit in a script's object literal, keyed as JSON or as
  // JavaScript writes them.
  // Read within the script data's budget: a hostile page's literal may be huge.
  for (const std::string_view marker : {"\"skuProps\":", "skuProps:", "'skuProps':"}) {
    const ScriptData lists =
        ScriptDataAfter(page, marker, [](const Json& data) { return data.is_array(); });
    if (!lists.data) continue;
    listing.options = Combinations(OptionLists(&*lists.data));
    break;
  }
  return listing;
}

}  // namespace tessaly
