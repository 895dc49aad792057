// Everything the collection takes out of a product page, from any page, in any of
// its layouts: the title and the folder name made of it, the gallery addresses, the
// video, the description address, the SKU pictures and their file names, the wall
// check, the product IDs. The product step's own reader (product_page.h) and the
// run's ID pattern; what must hold is that no name taken from a page can leave its folder
// or be refused for its length, and that every address handed to the download is
// either refused or an http(s) address.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/file_primitives.h"
#include "collect/page_patterns.h"
#include "collect/page_yield.h"
#include "collect/product_links.h"
#include "collect/product_page.h"
#include "collect/safe_name.h"
#include "collect/sanitize_name.h"
#include "collect/wall_check.h"
#include "fuzz_input.h"
#include "http/request_url.h"
#include "text/pattern_matcher.h"
#include "text/text_between.h"
#include "text/text_primitives.h"

namespace {

using tessaly::Text;

// A path component that stays where it is put: no separator, no zero byte, not the
// folder itself or its parent, and short enough for the file system.
void CheckComponent(const Text& name, const Text& suffix, bool mayBeEmpty) {
  const std::string native = tessaly::Utf8Path(name + suffix);
  FUZZ_CHECK(mayBeEmpty || !native.empty());
  FUZZ_CHECK(native.find('/') == std::string::npos);
  FUZZ_CHECK(native.find('\0') == std::string::npos);
  FUZZ_CHECK(native != "." && native != "..");
  FUZZ_CHECK(native.size() <= static_cast<std::size_t>(tessaly::kMaxNameBytes));
}

void CheckAddress(const Text& address) {
  const auto origin = tessaly::HttpOrigin(tessaly::UrlForCurl(address));
  if (origin) FUZZ_CHECK(origin->scheme == "http" || origin->scheme == "https");
}

// Enough to reach every kind of picture; a hostile page may hold thousands.
constexpr std::size_t kCheckedPictures = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Text page(reinterpret_cast<const char*>(data), size);

  // The product step reads the page once, in whichever layout it carries; the
  // folder is named after the title.
  const tessaly::ProductPage product = tessaly::ReadProductPage(page);
  CheckComponent(tessaly::SafeName(product.title), {}, true);
  static_cast<void>(tessaly::MeetsWall(page, product, {}));
  // The run's product ids, as the product step names the information file: whole
  // runs of digits, of an id's length.
  const tessaly::LinkBoxLinks links = tessaly::ReadLinkBox(page);
  for (std::size_t i = 0; i < links.links.size() && i < 8; ++i) {
    const Text& id = links.links[i].id;
    if (id.empty()) {
      FUZZ_CHECK(links.links[i].shareAddress.starts_with("https://"));
      continue;
    }
    FUZZ_CHECK(id.size() >= static_cast<std::size_t>(tessaly::kShortestProductId) &&
               id.size() <= static_cast<std::size_t>(tessaly::kLongestProductId) &&
               id.find_first_not_of("0123456789") == Text::npos);
    CheckComponent(tessaly::SafeName(tessaly::SanitizeName(id), ".txt"), ".txt", false);
  }

  // The main pictures (without their size suffix in a classic page).
  for (std::size_t i = 0; i < product.gallery.size() && i < kCheckedPictures; ++i) {
    CheckAddress(product.gallery[i]);
  }
  CheckAddress(product.videoAddress);

  // The description document's address, and the pictures of a document that is
  // the page itself (any text may come back).
  CheckAddress(product.descriptionAddress);
  const auto description = tessaly::DescriptionPictureAddresses(page);
  for (std::size_t i = 0; i < description.size() && i < kCheckedPictures; ++i) {
    CheckAddress(description[i]);
  }

  // The SKU pictures, named after their options (or their position).
  for (std::size_t i = 0; i < product.skus.size() && i < kCheckedPictures; ++i) {
    CheckAddress(product.skus[i].address);
    static const Text kSuffix = ".jpg";
    const Text& fileName = product.skus[i].fileName;
    FUZZ_CHECK(fileName.ends_with(kSuffix));
    CheckComponent(fileName.substr(0, fileName.size() - kSuffix.size()), kSuffix, false);
  }
  // Every option name, also those beyond the pictures.
  tessaly::TextArray names;
  tessaly::AllTextsBetween(tessaly::TextBetween(page, tessaly::kSkuOptionsMarkers.left,
                                                tessaly::kSkuOptionsMarkers.right),
                           tessaly::kSkuNameMarkers.left, tessaly::kSkuNameMarkers.right, names);
  for (const Text& name : names) {
    CheckComponent(tessaly::SafeName(tessaly::SanitizeName(name), ".jpg"), ".jpg", false);
  }
  return 0;
}
