#include "collect/completed_products.h"
#include "collect/page_request.h"
#include "collect/page_yield.h"
#include "collect/product_folder.h"
#include "collect/run_failures.h"
#include "collect/save_image.h"
#include "collect/steps.h"
#include "text/gbk.h"

namespace tessaly {

void DescriptionImageStep(RunState& state) {
  if (!BoxTicked(state, CheckBox::kDescriptionImages)) return;
  const Text folder = PrepareImageFolder(state, "详情图"_gbk);

  // The page only names the description document; its pictures stand in there.
  const Text documentAddress = DescriptionDocumentAddress(state.PageText);
  Text status;
  bool complete = false;
  const Text document = RequestPage(state, documentAddress, nullptr, &status, &complete);
  // A page without a description names no document; only a named one can fail.
  if (!documentAddress.empty()) {
    ReportPageFailure(state, documentAddress, status, complete);
  }
  SavePictures(state, NumberedPictureJobs(DescriptionPictureAddresses(document), folder));
}

}  // namespace tessaly
