#pragma once

#include <vector>

#include "collect/product_page.h"

namespace tessaly {

// Gives every distinct picture of the options its own file. Options may share a
// name ("红色" twice, or names that differ only in the case of ASCII letters, which
// Windows takes for one file): the second distinct picture under a name is saved as
// "<name>(2).jpg", the third as "<name>(3).jpg", and so on, past any option whose
// own name is already "<name>(2)". The same picture twice under one name stays one
// file: the later entry goes. The order is kept. Linear in the number of options.
void GiveSkuPicturesDistinctFiles(std::vector<SkuPicture>& pictures);

}  // namespace tessaly
