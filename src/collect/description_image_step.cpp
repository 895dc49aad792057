#include "base/gbk.h"
#include "collect/description_document.h"
#include "collect/page_request.h"
#include "collect/page_yield.h"
#include "collect/picture_folders.h"
#include "collect/product_folder.h"
#include "collect/product_progress.h"
#include "collect/run_failures.h"
#include "collect/save_image.h"
#include "collect/steps.h"

namespace tessaly {
namespace {

// A classic page's document is read as it always was. Today's documents are a
// script holding the description's HTML, served in UTF-8 more often than not and
// with the pictures in img tags of any host; a document of another form falls back
// to the classic reading of its whole text.
std::vector<Text> DocumentPictures(DescriptionForm form, const Text& document,
                                   const PageAnswer& answer) {
  if (form == DescriptionForm::kMarkers) return DescriptionPictureAddresses(document);
  const Text decoded = DecodeDescriptionDocument(answer.body, answer.headers);
  if (std::optional<std::vector<Text>> pictures = OfferDetailsPictures(decoded)) {
    return std::move(*pictures);
  }
  return DescriptionPictureAddresses(decoded);
}

}  // namespace

void DescriptionImageStep(RunState& state) {
  if (!BoxTicked(state, CheckBox::kDescriptionImages)) return;
  const Text folder = PrepareImageFolder(state, PictureFolderText(PictureFolder::kDescription));

  // The page only names the description document; its pictures stand in there.
  const Text& documentAddress = state.Product.Page.descriptionAddress;
  Text status;
  bool complete = false;
  PageAnswer answer;
  const Text document = RequestPage(state, documentAddress, nullptr, &status, &complete, &answer,
                                    {}, 0, AddressFrom::kPage);
  // A page without a description names no document; only a named one can fail.
  if (!documentAddress.empty()) {
    ReportPageFailure(state, PageFailure::Page::kDescriptionDocument, documentAddress, status,
                      complete, answer);
  }
  SavePictures(state,
               NumberedPictureJobs(
                   DocumentPictures(state.Product.Page.descriptionForm, document, answer), folder));
}

}  // namespace tessaly
