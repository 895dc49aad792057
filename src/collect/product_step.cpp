#include <ctime>
#include <memory>

#include "base/file_primitives.h"
#include "base/gbk.h"
#include "base/stop_signal.h"
#include "collect/addresses.h"
#include "collect/category_folder.h"
#include "collect/completed_products.h"
#include "collect/cookie_file.h"
#include "collect/cookie_page_address.h"
#include "collect/file_name.h"
#include "collect/page_request.h"
#include "collect/picture_queue.h"
#include "collect/product_folder.h"
#include "collect/product_page.h"
#include "collect/run_failures.h"
#include "collect/steps.h"
#include "collect/unread_page.h"
#include "collect/wall_check.h"
#include "text/text_primitives.h"

namespace tessaly {
namespace {

void StopAtWall(RunState& state, const Text& pageAddress) {
  WindowOperations& window = state.Window;
  window.SetStatus("遇到防采集，请更新cookies"_gbk);
  window.SetStartEnabled(true);
  // Set before the window opens, so its link already leads to the blocked page.
  state.Context.cookiePage.Set(pageAddress);
  window.OpenSettingsWindow();
}

// Told as the version gate tells it, before the seller has waited through every link
// for the same refusal. Unlike after the gate, the start button comes back: the
// seller's links are still in the box for when the network is back.
void StopWithoutNetwork(RunState& state) {
  WindowOperations& window = state.Window;
  state.NetworkDown = true;
  window.SetStatus("程序启动......"_gbk);
  window.ShowMessage("网络似乎有问题！"_gbk, 0, {});
  window.SetStartEnabled(true);
}

Text ProductInfo(const ProductState& product) {
  return ConcatText("宝贝id："_gbk, product.ProductFileStem, "\r\n宝贝链接："_gbk,
                    product.PageAddress, "\r\n标题："_gbk, product.Page.title, "\r\n货号："_gbk,
                    product.Page.itemNumber, "\r\n价格："_gbk, product.Page.price);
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
    state.Window.ShowMessage(CookieFileTooLargeMessage(state.Context), 0, "提示"_gbk);
  }
  product.CookieText = cookieFile->content.ValueFor(pageAddress, std::time(nullptr));
  // Cookies always count as supplied, also when empty; the merged value written
  // back into CookieText is never used, the next product reads the file again.
  Text status;
  bool pageComplete = false;
  PaceProductPage(state);
  PageAnswer answer;
  product.PageText = RequestPage(state, pageAddress, &product.CookieText, &status, &pageComplete,
                                 &answer, ProductPageHeaders(state.Settings));
  // A page the stop cut short is no failure of the network: the run's end tells of it.
  if (state.Context.stop.Requested()) return false;
  if (answer.answered) {
    state.ProductPageAnswered = true;
  } else if (answer.connectionFailed && !state.ProductPageAnswered) {
    // The page still goes into the run's log: nothing the run learnt is lost.
    ReportPageFailure(state, PageFailure::Page::kProductPage, pageAddress, status, pageComplete,
                      answer);
    StopWithoutNetwork(state);
    return false;
  }

  // The page is read here once; the steps after this one take what they need from
  // the product and never read the page again.
  product.Page = ReadProductPage(product.PageText, &state.Window, &state.Context.stop);
  if (state.Context.stop.Requested()) return false;
  const Text& title = product.Page.title;
  ProductProgress& progress = state.Products[product.ProductIndex];
  progress.id = product.ProductId;
  progress.link = pageAddress;
  progress.title = title;
  progress.itemNumber = product.Page.itemNumber;
  progress.price = product.Page.price;
  if (MeetsWall(product.PageText, product.Page, answer.finalAddress)) {
    // The product before has its pictures whole and in place before the run ends.
    SettlePictures(state);
    ProductMetWall(state, product.ProductIndex);
    StopAtWall(state, pageAddress);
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
  if (BoxTicked(state, CheckBox::kProductInfo)) {
    const Text infoFile =
        ConcatText(productFolder, kPathSeparator, product.ProductFileStem, kInfoSuffix);
    // A page cut off mid-way may lack the price or the item number: it never
    // replaces the record an earlier, complete page gave.
    const Bytes info = ToBytes(ProductInfo(product));
    std::error_code why;
    if ((pageComplete || !PathExists(infoFile)) &&
        !WriteFileBytesParts(infoFile, {&info}, &state.Context.files, &why)) {
      ReportNotWritten(state, product.ProductIndex, infoFile, false, why);
    }
  }
  return true;
}

}  // namespace tessaly
