/*
 * Names each page layout and maps it to its reader. A page is read by trying the readers in a
 * fixed order, and the first reader that both carries the page and reads it wins.
 */
#include "collect/product_page.h"

#include <array>

#include "collect/page_tidying.h"
#include "collect/readers/page_reader.h"

namespace tessaly {

const char* PageLayoutName(PageLayout layout) {
  switch (layout) {
    case PageLayout::kClassic:
      return "classic";
    case PageLayout::kCurrent:
      return "current";
    case PageLayout::kModules:
      return "modules";
    case PageLayout::kPhone:
      return "phone";
  }
  // Reached only for a value outside the four enumerators.
  return "classic";
}

std::span<const PageReader* const> PageReaders() {
  // This order is the order of trial, with classic last.
  static const std::array<const PageReader*, 4> kReaders = {&CurrentReader(), &ModulesReader(),
                                                            &PhoneReader(), &ClassicReader()};
  return kReaders;
}

const PageReader& ReaderOf(PageLayout layout) {
  for (const PageReader* reader : PageReaders()) {
    if (reader->layout == layout) return *reader;
  }
  // Used for a layout that no listed reader claims.
  return ClassicReader();
}

ProductPage ReadProductPage(const Text& page, const StopSignal* stop) {
  for (const PageReader* reader : PageReaders()) {
    if (!reader->carries(page)) continue;
    if (std::optional<ProductPage> product = reader->read(page, stop)) {
      TidyProductPage(*product);
      return std::move(*product);
    }
  }
  // No reader produced a product, so the result is a default page: classic layout with every field
  // empty.
  return ProductPage{};
}

}  // namespace tessaly
