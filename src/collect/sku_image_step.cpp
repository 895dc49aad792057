/*
 * Saves each option picture of the product page into the option pictures' folder, under the file
 * name the picture already carries, when its box is ticked; all are handed to SavePictures
 * together.
 */
#include "base/file_primitives.h"
#include "base/gbk.h"
#include "collect/picture_folders.h"
#include "collect/product_folder.h"
#include "collect/product_progress.h"
#include "collect/save_image.h"
#include "collect/steps.h"
#include "text/text_primitives.h"

namespace tessaly {

void SkuImageStep(RunState& state) {
  if (!BoxTicked(state, CheckBox::kSkuImages)) return;
  const Text folder = PrepareImageFolder(state, PictureFolderText(PictureFolder::kSku));

  std::vector<PictureJob> jobs;
  for (const SkuPicture& picture : state.Product.Page.skus) {
    jobs.push_back({picture.address, ConcatText(folder, kPathSeparator, picture.fileName)});
  }
  SavePictures(state, jobs);
}

}  // namespace tessaly
