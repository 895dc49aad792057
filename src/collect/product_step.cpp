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
  state.Pages.networkDown = true;
  state.Events.NoNetwork();
}

// The cookies for the product's page, as the cookie file gives them now: read for
// every product, so a value saved in the settings window during a run counts from
// the next product on.
void TakeCookies(RunState& state) {
  ProductState& product = state.Product;
  const std::shared_ptr<const CookieFileState> cookieFile = CurrentCookieFile(state.Context);
  if (cookieFile->tooLarge && !state.Pages.cookieFileTooLargeTold) {
    state.Pages.cookieFileTooLargeTold = true;
    state.Events.Notice(CookieFileTooLargeMessage(state.Context));
  }
  // Cookies always count as supplied, also when empty; the merged value written
  // back into CookieText is never used, the next product reads the file again.
  product.CookieText = cookieFile->content.ValueFor(product.PageAddress, std::time(nullptr));
}

// The product page as it came, after the pace the settings ask for.
struct PageFetch {
  Text status;
  bool complete = false;
  PageAnswer answer;
};

PageFetch FetchPage(RunState& state) {
  ProductState& product = state.Product;
  PageFetch fetch;
  PaceProductPage(state);
  // Until a page of the run has answered, a server that says nothing is told as no
  // network, quickly and without retries: a seller should not wait minutes for it.
  const int silentSeconds = state.Pages.answered ? 0 : kFirstPageSilenceSeconds;
  product.PageText = ProductPageText(
      RequestPage(state, product.PageAddress, &product.CookieText, &fetch.status, &fetch.complete,
                  &fetch.answer, ProductPageHeaders(state.Settings), silentSeconds),
      fetch.answer);
  return fetch;
}

// Whether the first pages found no network at all; the run then ends.
bool FoundNoNetwork(RunState& state, const PageFetch& fetch) {
  if (fetch.answer.answered) {
    state.Pages.answered = true;
    return false;
  }
  if (state.Pages.answered || !(fetch.answer.connectionFailed || fetch.answer.silent)) return false;
  // The page still goes into the run's log: nothing the run learnt is lost.
  ReportPageFailure(state, PageFailure::Page::kProductPage, state.Product.PageAddress, fetch.status,
                    fetch.complete, fetch.answer);
  StopWithoutNetwork(state);
  return true;
}

// The page is read here once; the steps after this one take what they need from
// the product and never read the page again. A long page takes a while to read:
// the window stays answering either side.
void ReadPage(RunState& state) {
  ProductState& product = state.Product;
  state.Events.ProcessEvents();
  product.Page = ReadProductPage(product.PageText, &state.Context.stop);
  state.Events.ProcessEvents();
}

// What the product list is to say of the product, as its page gave it.
void EnterInLedger(RunState& state) {
  const ProductState& product = state.Product;
  ProductProgress& progress = state.Ledger.products[product.ProductIndex];
  progress.id = product.ProductId;
  progress.link = product.PageAddress;
  // The list gives the title as the supplier wrote it, for a seller to copy; the
  // folder and the information file keep the form made safe as a name.
  progress.title =
      product.Page.listing.title.empty() ? product.Page.title : product.Page.listing.title;
  progress.listing = product.Page.listing;
  progress.itemNumber = product.Page.itemNumber;
  progress.price = product.Page.price;
}

// Whether the page was the wall; the run then ends there.
bool MetWall(RunState& state, const PageFetch& fetch) {
  ProductState& product = state.Product;
  const Wall wall = WallOf(product.PageText, product.Page, fetch.answer.finalAddress);
  if (wall == Wall::kNone) return false;
  // The product before has its pictures whole and in place before the run ends.
  SettlePictures(state);
  ProductMetWall(state, product.ProductIndex, wall == Wall::kRefusedNetwork);
  StopAtWall(state, product.PageAddress, wall);
  return true;
}

// The wall is a report of its own; anything else that is not the whole page is
// told, though the product goes on with what arrived. A page that arrived whole
// without a product is kept as it came, so that a layout no reader knows yet is
// there to be looked at.
void TellWhatIsMissing(RunState& state, const PageFetch& fetch) {
  ProductState& product = state.Product;
  const Text& address = product.PageAddress;
  if (ReportPageFailure(state, PageFailure::Page::kProductPage, address, fetch.status,
                        fetch.complete, fetch.answer)) {
    return;
  }
  if (product.Page.dataTooLarge) {
    ReportPagePartUnread(state, UnreadPart::kTooLarge, address,
                         KeepUnreadPage(state, fetch.answer.body));
  } else if (product.Page.title.empty()) {
    ReportPageUntitled(state, address, KeepUnreadPage(state, fetch.answer.body));
  } else {
    product.PageReadWhole = true;
  }
}

// The category folder and the product's own, named after its title (made safe for
// the file system; the information file keeps it whole). Without a title the
// product goes into the category folder itself.
void MakeFolders(RunState& state) {
  ProductState& product = state.Product;
  product.ProductFolderName = ProductFolderNameOf(product.Page.title);
  state.Ledger.products[product.ProductIndex].folderName = product.ProductFolderName;
  MakeCategoryFolder(state);
  if (!product.ProductFolderName.empty()) EnsureFolder(state, ProductFolder(state));
  product.ProductFileStem = FileName(product.ProductId, ".txt");
}

}  // namespace

bool ProductStep(RunState& state) {
  TakeCookies(state);
  const PageFetch fetch = FetchPage(state);
  // A page the stop cut short is no failure of the network: the run's end tells of it.
  if (state.Context.stop.Requested() || FoundNoNetwork(state, fetch)) return false;
  ReadPage(state);
  if (state.Context.stop.Requested()) return false;
  state.Events.PageRead(state.Product.Page.layout);
  EnterInLedger(state);
  if (MetWall(state, fetch)) return false;
  TellWhatIsMissing(state, fetch);
  MakeFolders(state);
  state.Events.ProductFiled(state.Product, fetch.complete);
  return true;
}

}  // namespace tessaly
