#pragma once

#include <vector>

#include "base/text.h"
#include "collect/product_page.h"

// How a page of the classic layout yields a product: by its meta tags and markup
// markers. Functions of the page text alone; ReadProductPage puts them together.
namespace tessaly {

// The og:title with the characters a file name cannot hold replaced (SanitizeName):
// the information file's title, and the product folder's name once SafeName has
// fitted it to the file system. Empty when the page has no og:title.
Text ProductTitle(const Text& page);
Text ProductItemNumber(const Text& page);
Text ProductPrice(const Text& page);

// Whether the marketplace showed its anti-scraping wall (the login form or the
// wall's picture) instead of the product.
bool MeetsClassicWall(const Text& page);

// The gallery's pictures in page order, full size (their size suffix cut out).
std::vector<Text> GalleryPictureAddresses(const Text& page);

// The address of the document that holds the description's pictures; empty when
// the page names none.
Text DescriptionDocumentAddress(const Text& page);
// The pictures of that document, in order.
std::vector<Text> DescriptionPictureAddresses(const Text& document);

// The pictures of the first SKU option list, with the file names they are saved
// under. Names and pictures are paired by position alone: an option without a name
// shifts the pairs, so a picture past the last name is named after its 1-based
// position instead.
std::vector<SkuPicture> SkuPictures(const Text& page);

// The file name, with ".jpg", of the SKU picture at 1-based `position` whose option
// is called `name`: SanitizeName'd and fitted to the file system, or the position
// when the name is empty.
Text SkuFileName(const Text& name, int position);

}  // namespace tessaly
