#include <ctime>
#include <memory>

#include "collect/addresses.h"
#include "collect/category_folder.h"
#include "collect/completed_products.h"
#include "collect/cookie_file.h"
#include "collect/page_request.h"
#include "collect/picture_queue.h"
#include "collect/product_folder.h"
#include "collect/product_page.h"
#include "collect/run_failures.h"
#include "collect/safe_name.h"
#include "collect/sanitize_name.h"
#include "collect/steps.h"
#include "collect/unread_page.h"
#include "collect/wall_check.h"
#include "text/file_primitives.h"
#include "text/gbk.h"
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

Text ProductInfo(const RunState& state, const Text& pageAddress) {
  return ConcatText("宝贝id："_gbk, state.ProductId, "\r\n宝贝链接："_gbk, pageAddress,
                    "\r\n标题："_gbk, state.Title, "\r\n货号："_gbk, state.ItemNumber,
                    "\r\n价格："_gbk, state.Price);
}

}  // namespace

bool ProductStep(RunState& state) {
  const Text pageAddress = ProductPageAddress(state.MatchedText);
  // Asked for every product, so a value saved in the settings window during a run
  // counts from the next product on. An exported cookie file gives the cookies
  // for this page at this moment.
  const std::shared_ptr<const CookieFileState> cookieFile = CurrentCookieFile(state.Context);
  if (cookieFile->tooLarge && !state.CookieFileTooLargeTold) {
    state.CookieFileTooLargeTold = true;
    state.Window.ShowMessage(CookieFileTooLargeMessage(state.Context), 0, "提示"_gbk);
  }
  state.CookieText = cookieFile->content.ValueFor(pageAddress, std::time(nullptr));
  // Cookies always count as supplied, also when empty; the merged value written
  // back into CookieText is never used, the next product reads the file again.
  Text status;
  bool pageComplete = false;
  PaceProductPage(state);
  PageAnswer answer;
  state.PageText = RequestPage(state, pageAddress, &state.CookieText, &status, &pageComplete,
                               &answer, ProductPageHeaders(state.Settings));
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
  state.Product = ReadProductPage(state.PageText, &state.Window);
  state.Title = state.Product.title;
  ProductProgress& progress = state.Products[state.ProductIndex];
  progress.id = state.ProductId;
  progress.link = pageAddress;
  progress.title = state.Title;
  progress.itemNumber = state.Product.itemNumber;
  progress.price = state.Product.price;
  if (MeetsWall(state.PageText, state.Product, answer.finalAddress)) {
    // The product before has its pictures whole and in place before the run ends.
    SettlePictures(state);
    ProductMetWall(state, state.ProductIndex);
    StopAtWall(state, pageAddress);
    return false;
  }
  // The wall is a report of its own; anything else that is not the whole page is
  // told, though the product goes on with what arrived.
  // A page that arrived whole without a product is kept as it came, so that a
  // layout no reader knows yet is there to be looked at.
  if (!ReportPageFailure(state, PageFailure::Page::kProductPage, pageAddress, status, pageComplete,
                         answer) &&
      state.Title.empty()) {
    ReportPageUntitled(state, pageAddress, KeepUnreadPage(state, answer.body));
  }

  // The title stays whole for the information file; only the folder name is made
  // safe for the file system.
  state.ProductFolderName = SafeName(state.Title);
  state.Products[state.ProductIndex].folderName = state.ProductFolderName;
  MakeCategoryFolder(state);
  const Text productFolder = ProductFolder(state);
  // Without a title the products go into the category folder itself.
  if (!state.ProductFolderName.empty()) EnsureFolder(state, productFolder);

  static const Text kInfoSuffix = ".txt";
  state.ProductId = SafeName(SanitizeName(state.ProductId), kInfoSuffix);
  if (BoxTicked(state, CheckBox::kProductInfo)) {
    state.ItemNumber = state.Product.itemNumber;
    state.Price = state.Product.price;
    const Text infoFile = ConcatText(productFolder, kPathSeparator, state.ProductId, kInfoSuffix);
    // A page cut off mid-way may lack the price or the item number: it never
    // replaces the record an earlier, complete page gave.
    const Bytes info = ToBytes(ProductInfo(state, pageAddress));
    std::error_code why;
    if ((pageComplete || !PathExists(infoFile)) &&
        !WriteFileBytesParts(infoFile, {&info}, &state.Context.files, &why)) {
      ReportNotWritten(state, state.ProductIndex, infoFile, false, why);
    }
  }
  return true;
}

}  // namespace tessaly
