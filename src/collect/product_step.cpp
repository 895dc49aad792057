#include <ctime>
#include <memory>

#include "base/file_primitives.h"
#include "base/gbk.h"
#include "base/stop_signal.h"
#include "collect/addresses.h"
#include "collect/category_folder.h"
#include "collect/cookie_file.h"
#include "collect/cookie_page_address.h"
#include "collect/description_document.h"
#include "collect/file_name.h"
#include "collect/page_request.h"
#include "collect/picture_queue.h"
#include "collect/product_folder.h"
#include "collect/product_page.h"
#include "collect/product_progress.h"
#include "collect/run_failures.h"
#include "collect/steps.h"
#include "collect/unread_page.h"
#include "collect/wall_check.h"
#include "http/response_decoding.h"
#include "text/text_primitives.h"

namespace tessaly {
namespace {

// How long a product page may stay silent before any page of the run has answered.
constexpr int kFirstPageSilenceSeconds = 15;

void StopAtWall(RunState& state, const Text& pageAddress, Wall wall) {
  // Set before the front end hears of it, so the settings window's link already
  // leads to the blocked page.
  state.Context.cookiePage.Set(pageAddress);
  state.Events.WallMet(wall, pageAddress);
}

// A page that declares its character set late, or not at all, is read as its
// answer says: by the Content-Type's charset, else as UTF-8 when its bytes are
// that, else as GBK.
Text ProductPageText(Text decoded, const PageAnswer& answer) {
  if (decoded.empty() || DeclaresCharset(answer.body)) return decoded;
  return DecodeDescriptionDocument(answer.body, answer.headers);
}

// Told as the version gate tells it, before the seller has waited through every link
// for the same refusal.
void StopWithoutNetwork(RunState& state) {
  state.NetworkDown = true;
  state.Events.NoNetwork();
}

}  // namespace

bool ProductStep(RunState& state) {
  ProductState& product = state.Product;
  const Text& pageAddress = product.PageAddress;
  // Asked for every product, so a value saved in the settings window during a run
  // counts from the next product on. An exported cookie file gives the cookies
  // for this page at this moment.
  const std::shared_ptr<const CookieFileState> cookieFile = CurrentCookieFile(state.Context);
  if (cookieFile->tooLarge && !state.CookieFileTooLargeTold) {
    state.CookieFileTooLargeTold = true;
    state.Events.Notice(CookieFileTooLargeMessage(state.Context));
  }
  product.CookieText = cookieFile->content.ValueFor(pageAddress, std::time(nullptr));
  // Cookies always count as supplied, also when empty; the merged value written
  // back into CookieText is never used, the next product reads the file again.
  Text status;
  bool pageComplete = false;
  PaceProductPage(state);
  PageAnswer answer;
  // Until a page of the run has answered, a server that says nothing is told as no
  // network, quickly and without retries: a seller should not wait minutes for it.
  const int silentSeconds = state.ProductPageAnswered ? 0 : kFirstPageSilenceSeconds;
  product.PageText =
      ProductPageText(RequestPage(state, pageAddress, &product.CookieText, &status, &pageComplete,
                                  &answer, ProductPageHeaders(state.Settings), silentSeconds),
                      answer);
  // A page the stop cut short is no failure of the network: the run's end tells of it.
  if (state.Context.stop.Requested()) return false;
  if (answer.answered) {
    state.ProductPageAnswered = true;
  } else if ((answer.connectionFailed || answer.silent) && !state.ProductPageAnswered) {
    // The page still goes into the run's log: nothing the run learnt is lost.
    ReportPageFailure(state, PageFailure::Page::kProductPage, pageAddress, status, pageComplete,
                      answer);
    StopWithoutNetwork(state);
    return false;
  }

  // The page is read here once; the steps after this one take what they need from
  // the product and never read the page again.
  // A long page takes a while to read: the window stays answering either side.
  state.Events.ProcessEvents();
  product.Page = ReadProductPage(product.PageText, &state.Context.stop);
  state.Events.ProcessEvents();
  if (state.Context.stop.Requested()) return false;
  state.Events.PageRead(product.Page.layout);
  const Text& title = product.Page.title;
  ProductProgress& progress = state.Products[product.ProductIndex];
  progress.id = product.ProductId;
  progress.link = pageAddress;
  // The list gives the title as the supplier wrote it, for a seller to copy; the
  // folder and the information file keep the form made safe as a name.
  progress.title = product.Page.listing.title.empty() ? title : product.Page.listing.title;
  progress.listing = product.Page.listing;
  progress.itemNumber = product.Page.itemNumber;
  progress.price = product.Page.price;
  if (const Wall wall = WallOf(product.PageText, product.Page, answer.finalAddress);
      wall != Wall::kNone) {
    // The product before has its pictures whole and in place before the run ends.
    SettlePictures(state);
    ProductMetWall(state, product.ProductIndex, wall == Wall::kRefusedNetwork);
    StopAtWall(state, pageAddress, wall);
    return false;
  }
  // The wall is a report of its own; anything else that is not the whole page is
  // told, though the product goes on with what arrived.
  // A page that arrived whole without a product is kept as it came, so that a
  // layout no reader knows yet is there to be looked at.
  if (!ReportPageFailure(state, PageFailure::Page::kProductPage, pageAddress, status, pageComplete,
                         answer)) {
    if (product.Page.dataTooLarge) {
      ReportPagePartUnread(state, UnreadPart::kTooLarge, pageAddress,
                           KeepUnreadPage(state, answer.body));
    } else if (title.empty()) {
      ReportPageUntitled(state, pageAddress, KeepUnreadPage(state, answer.body));
    } else {
      product.PageReadWhole = true;
    }
  }

  // The title stays whole for the information file; only the folder name is made
  // safe for the file system.
  product.ProductFolderName = ProductFolderNameOf(title);
  progress.folderName = product.ProductFolderName;
  MakeCategoryFolder(state);
  const Text productFolder = ProductFolder(state);
  // Without a title the products go into the category folder itself.
  if (!product.ProductFolderName.empty()) EnsureFolder(state, productFolder);

  static const Text kInfoSuffix = ".txt";
  product.ProductFileStem = FileName(product.ProductId, kInfoSuffix);
  state.Events.ProductFiled(product, pageComplete);
  return true;
}

}  // namespace tessaly
