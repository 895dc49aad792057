#pragma once

#include <optional>
#include <span>

#include "base/stop_signal.h"
#include "base/text.h"
#include "collect/product_page.h"

// One reader for each layout the marketplace has served its product pages in. Each
// is a pure function of the decoded page text; ReadProductPage asks them in turn,
// and nothing outside the readers looks at a page's layout.
namespace tessaly {

struct PageReader {
  PageLayout layout;
  // Whether the page carries this layout's data; cheap, by its markers alone.
  bool (*carries)(const Text& page);
  // The product, when the page carries the layout and its data can be read; a
  // product that says only that its data was too large (or that a stop came) when
  // the layout's data could not be read within its budget.
  std::optional<ProductPage> (*read)(const Text& page, const StopSignal* stop);
  // Whether the page, as read into `product`, is the wall this layout's pages meet
  // the visitor with; for today's layouts only a page without a product can be.
  bool (*meetsWall)(const Text& page, const ProductPage& product);
};

const PageReader& ClassicReader();
const PageReader& CurrentReader();
const PageReader& ModulesReader();
const PageReader& PhoneReader();

// Current, modules, phone, then classic, which reads any page.
std::span<const PageReader* const> PageReaders();
const PageReader& ReaderOf(PageLayout layout);

}  // namespace tessaly
