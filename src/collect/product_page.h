#pragma once

#include <vector>

#include "base/stop_signal.h"
#include "base/text.h"
#include "collect/product_listing.h"

// A product page read once into what the steps take from it. The marketplace has
// served its pages in several layouts over the years; each has a reader of its own
// (collect/readers/), chosen by what the page carries, and every reader is a pure
// function of the decoded page text.
namespace tessaly {

enum class PageLayout {
  kClassic,  // meta tags and markup markers (pages of about 2015-2018)
  kCurrent,  // window.context=(function(b,d){...})(window.contextPath,{...});
  kModules,  // window.__INIT_DATA={"data":{...modules...},"globalData":{...}}
  kPhone,    // the same, with the phone page's components
};

// "classic", "current", "modules" or "phone".
const char* PageLayoutName(PageLayout layout);

// A picture of an SKU option and the file name it is saved under, with ".jpg".
struct SkuPicture {
  Text address;
  Text fileName;
};

// How the description document holds its pictures: found by their markers in the
// document as the request decoded it (the classic pages' documents), or in the
// script of HTML today's documents are, decoded by their own rule.
enum class DescriptionForm { kMarkers, kScript };

// What a product page holds, as GBK texts.
struct ProductPage {
  PageLayout layout = PageLayout::kClassic;
  // With SanitizeName's replacements made and character references decoded; empty
  // when the page names no product title in its layout.
  Text title;
  Text itemNumber;
  Text price;
  std::vector<Text> gallery;  // full-size picture addresses, in page order
  std::vector<SkuPicture> skus;
  Text descriptionAddress;  // the document that holds the description's pictures
  DescriptionForm descriptionForm = DescriptionForm::kMarkers;
  Text videoAddress;       // the main video; empty when there is none
  ProductListing listing;  // what a seller lists: options, attributes, the title as written
  // The page's script data held more than it may cost to read (ScriptValueBudget):
  // nothing of it was read.
  bool dataTooLarge = false;
  // Every product of the layout has main pictures: none means the page has changed.
  // Classic pages are read as they always were, with or without them.
  bool galleryExpected = false;
};

// Reads the page by the first layout it carries: current, modules, phone, then
// classic. Never fails: a page no reader understands gives a classic product with
// whatever its markers yield, which is an empty title for a page without a product.
// A stop requested through `stop`, when given, ends the reading of script data
// within milliseconds; what is read then is to be dropped. Every product comes out
// tidied (TidyProductPage).
ProductPage ReadProductPage(const Text& page, const StopSignal* stop = nullptr);

}  // namespace tessaly
