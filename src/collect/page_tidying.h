#pragma once

#include "collect/product_page.h"

namespace tessaly {

// What every reader's product goes through before the run sees it, whatever the
// layout: the title, the item number and the price lose their control characters
// (a title's ESC or CR would reach the terminal, the log and the folder name), and
// options that share a name get a file each (GiveSkuPicturesDistinctFiles).
void TidyProductPage(ProductPage& product);

}  // namespace tessaly
