#pragma once

#include <vector>

#include "text/text.h"

// What a product page yields, as the collection steps take it: functions of the
// page text alone, so the steps, the tests and the fuzz targets share one reading.
namespace tessaly {

// The og:title with the characters a file name cannot hold replaced (SanitizeName):
// the information file's title, and the product folder's name once SafeName has
// fitted it to the file system. Empty when the page has no og:title.
Text ProductTitle(const Text& page);
Text ProductItemNumber(const Text& page);
Text ProductPrice(const Text& page);

// Whether the marketplace showed its anti-scraping wall (the login form or the
// wall's picture) instead of the product.
bool MeetsWall(const Text& page);

// The gallery's pictures in page order, full size (their size suffix cut out).
std::vector<Text> GalleryPictureAddresses(const Text& page);

// The address of the document that holds the description's pictures; empty when
// the page names none.
Text DescriptionDocumentAddress(const Text& page);
// The pictures of that document, in order.
std::vector<Text> DescriptionPictureAddresses(const Text& document);

// A picture of the first SKU option list and the file name it is saved under, with
// ".jpg". Names and pictures are paired by position alone: an option without a
// name shifts the pairs, so a picture past the last name is named after its 1-based
// position instead.
struct SkuPicture {
  Text address;
  Text fileName;
};
std::vector<SkuPicture> SkuPictures(const Text& page);

}  // namespace tessaly
