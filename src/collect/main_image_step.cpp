#include "base/gbk.h"
#include "collect/picture_folders.h"
#include "collect/product_folder.h"
#include "collect/product_progress.h"
#include "collect/run_failures.h"
#include "collect/save_image.h"
#include "collect/steps.h"
#include "collect/unread_page.h"
#include "text/text_primitives.h"

namespace tessaly {

void MainImageStep(RunState& state) {
  if (!BoxTicked(state, CheckBox::kMainImages)) return;
  const Text folder = PrepareImageFolder(state, PictureFolderText(PictureFolder::kMain));

  const ProductState& product = state.Product;
  // A page read whole without the main pictures its layout always has has changed
  // in a way the readers do not know yet, and is kept so that this shows at once.
  if (product.Page.gallery.empty() && product.PageReadWhole && product.Page.galleryExpected) {
    ReportPagePartUnread(state, UnreadPart::kNoMainPicture, product.PageAddress,
                         KeepUnreadPage(state, ToBytes(product.PageText)));
  }
  SavePictures(state, NumberedPictureJobs(product.Page.gallery, folder));
}

}  // namespace tessaly
