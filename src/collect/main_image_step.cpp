#include "base/gbk.h"
#include "collect/completed_products.h"
#include "collect/product_folder.h"
#include "collect/run_failures.h"
#include "collect/save_image.h"
#include "collect/steps.h"
#include "collect/unread_page.h"
#include "text/text_primitives.h"

namespace tessaly {

void MainImageStep(RunState& state) {
  if (!BoxTicked(state, CheckBox::kMainImages)) return;
  const Text folder = PrepareImageFolder(state, "主图"_gbk);

  const ProductState& product = state.Product;
  // A product of today's layouts always has a main picture: a page read whole
  // without one has changed in a way the readers do not know yet, and is kept so
  // that this shows at once. Classic pages are read as they always were.
  if (product.Page.gallery.empty() && product.PageReadWhole &&
      product.Page.layout != PageLayout::kClassic) {
    ReportPagePartUnread(state, UnreadPart::kNoMainPicture, product.PageAddress,
                         KeepUnreadPage(state, ToBytes(product.PageText)));
  }
  SavePictures(state, NumberedPictureJobs(product.Page.gallery, folder));
}

}  // namespace tessaly
