#include "base/gbk.h"
#include "collect/completed_products.h"
#include "collect/product_folder.h"
#include "collect/save_image.h"
#include "collect/steps.h"

namespace tessaly {

void MainImageStep(RunState& state) {
  if (!BoxTicked(state, CheckBox::kMainImages)) return;
  const Text folder = PrepareImageFolder(state, "主图"_gbk);

  SavePictures(state, NumberedPictureJobs(state.Product.Page.gallery, folder));
}

}  // namespace tessaly
