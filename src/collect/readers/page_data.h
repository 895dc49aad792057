#pragma once

#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "base/stop_signal.h"
#include "base/text.h"
#include "collect/product_page.h"

// What the readers of today's layouts share: the page's data literal as JSON, the
// lookups into it, and the rules every layout writes its values by. Each helper is
// here once, so that two readers never read the same kind of value two ways.
namespace tessaly::readers {

using Json = nlohmann::json;

// The data after `marker` that `accepts` takes, as ScriptDataAfter reads it (each
// occurrence of the marker in turn, within a budget, stoppable); nothing when none
// is taken. A page whose data is too large to read, or whose reading a stop ended,
// leaves in `unread` a product of `layout` that says so and holds nothing else.
std::optional<Json> ScriptDataOf(const Text& page, std::string_view marker,
                                 const std::function<bool(const Json&)>& accepts,
                                 const StopSignal* stop, PageLayout layout,
                                 std::optional<ProductPage>& unread);

// The member reached by `path` from `from`, or null when any step is missing.
const Json* At(const Json* from, std::initializer_list<const char*> path);

// The non-empty array, else null.
const Json* NonEmptyArray(const Json* value);

// The data of the component whose componentType is exactly "@ali/<name>", in a
// collection of components (an object keyed by ids, or an array); null when none.
const Json* Component(const Json* components, std::string_view name);

// Whether the collection holds a component whose type begins "@ali/<prefix>".
bool HoldsComponents(const Json* components, std::string_view prefix);

// A string of the data as a text of the core: UTF-8 to GBK (a character GBK lacks
// becomes "?"), without zero bytes. A number counts as the text JSON writes for
// it; anything else is the empty text.
Text TextOf(const Json* value);

// The first text of `candidates` that is not empty.
Text FirstText(std::initializer_list<const Json*> candidates);

// An address as the data writes it, made whole (WholeWebAddress).
Text AddressOf(const Json* value);

// The addresses of a picture list, in order, repeats included. An entry is the
// address itself or an object that holds it under `member`.
std::vector<Text> PictureAddresses(const Json* list, const char* member);

// The list without its SKU tail: the longest ending of it that equals the beginning
// of `skuAddresses` (every option's picture, in option order), never the whole list.
// Pages append the options' pictures to their main pictures, some only the first
// few dozen; what stays is what the page shows as its main pictures.
std::vector<Text> WithoutSkuTail(std::vector<Text> pictures, const std::vector<Text>& skuAddresses);

// The main pictures from the first list that yields any: each list without its SKU
// tail (WithoutSkuTail), then each address once.
std::vector<Text> MainPictures(std::initializer_list<std::pair<const Json*, const char*>> lists,
                               const std::vector<Text>& skuAddresses);

// The lowest price, or "lowest-highest" when the prices differ, each as the page
// writes it, from a list of objects that hold it under "price".
Text PriceRange(const Json* prices);

// The value of the first attribute named exactly "货号" in a list of {name, value}.
Text ItemNumberOf(const Json* attributes);

// Option lists as the desktop pages write them: [{"value":[{"name","imageUrl"}]}].
// The pictures saved are those of the first list in which an option has one, each
// named as its file will be.
std::vector<SkuPicture> SkuPicturesOf(const Json* lists);
// Every option's picture address, all lists in order, first list first.
std::vector<Text> SkuPictureAddresses(const Json* lists);

// Titles, item numbers and prices are read as a person reads them, whatever the
// layout: a seller may have typed "&amp;" into a title that the page then escaped.
void FinishTexts(ProductPage& product);

// Whether the page is the marketplace's slider or login check, served in place of a
// page of today's layouts.
bool CarriesCheckPage(const Text& page);

// The wall of today's layouts: their check page in place of a product. A page that
// has its product is never the wall, although pages carry a check frame for a
// background request of their own.
bool MeetsTodaysWall(const Text& page, const ProductPage& product);

}  // namespace tessaly::readers
