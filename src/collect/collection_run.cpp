#include "collect/collection_run.h"

#include <ctime>
#include <memory>
#include <new>

#include "base/file_primitives.h"
#include "base/gbk.h"
#include "collect/addresses.h"
#include "collect/category_folder.h"
#include "collect/completed_products.h"
#include "collect/failure_report.h"
#include "collect/picture_queue.h"
#include "collect/product_folder.h"
#include "collect/product_links.h"
#include "collect/product_list_update.h"
#include "collect/run_failures.h"
#include "collect/run_state.h"
#include "collect/share_link.h"
#include "collect/steps.h"
#include "http/transfer_engine.h"
#include "text/text_primitives.h"

namespace tessaly {
namespace {

Text ProgressText(int count, int index) {
  static const Text kFound = "共检测到 "_gbk;
  static const Text kDownloading = " 个宝贝，正在下载第 "_gbk;
  static const Text kUnit = " 个"_gbk;
  return ConcatText(kFound, ToText(count), kDownloading, ToText(index), kUnit);
}

// What a stopped run leaves: the pictures under way dropped with their temporary
// files, everything already in place as it is.
RunEnd StopRun(RunState& state, std::time_t started) {
  SettlePictures(state);
  TidyCompletedRecord(state);
  UpdateProductList(state);
  UpdateFailureLog(state.Context, state.Failures, started);
  return RunEnd::kStopped;
}

// The product's steps, page first; false when the run is to end there.
bool ProductSteps(RunState& state) {
  if (!ProductStep(state)) return false;
  // The page may have taken a while: what arrived meanwhile is counted now.
  SettleArrivedPictures(state);
  MainImageStep(state);
  DescriptionImageStep(state);
  SkuImageStep(state);
  VideoStep(state);
  return true;
}

// A hostile page can ask for more memory than there is: that costs its product,
// which is told like a page too large to read, and the run goes on with the next.
bool ProductStepsWithinMemory(RunState& state) {
  try {
    return ProductSteps(state);
  } catch (const std::bad_alloc&) {
    ProductState& product = state.Product;
    product.PageText = Text();
    product.Page = ProductPage{};
    ReportPagePartUnread(state, UnreadPart::kTooLarge, product.PageAddress, Text());
    return true;
  }
}

}  // namespace

RunEnd CollectionRun(RunContext& context, WindowOperations& window,
                     const std::optional<RunSettings>& settings) {
  const std::time_t started = std::time(nullptr);
  RunState state(context, window);
  const StopSignal& stop = context.stop;
  window.SetStatus("程序启动......"_gbk);
  state.Settings = settings ? *settings : ReadRunSettingsOrTell(context, window);

  // The category box is read once, before the gate; the link box once, after it.
  const Text category = window.CategoryText();
  state.CategoryFolder = CategoryFolderOf(category);

  // Every request of the run from here on goes through the run's engine, so a stop
  // ends whichever is under way.
  const std::unique_ptr<TransferEngine> engine = NewRunEngine(state);
  state.Engine = engine.get();

  if (!VersionGate(state)) return stop.Requested() ? RunEnd::kStopped : RunEnd::kVersionGate;
  if (stop.Requested()) return RunEnd::kStopped;

  LinkBoxLinks box = ReadLinkBox(window.LinkText());
  // Told before anything is collected: a seller who pasted a link the run cannot
  // read learns it while the box is still in front of them.
  for (const Text& line : box.linesWithoutId) ReportLinkWithoutId(state, line);
  state.Links = std::move(box.links);
  state.ProductCount = static_cast<int>(state.Links.size());
  if (state.ProductCount < 1) {
    window.SetStatus("未检测到宝贝ID"_gbk);
    window.SetStartEnabled(true);
    if (!state.Failures.Empty()) {
      UpdateFailureLog(context, state.Failures, started);
      window.RunHadFailures(state.Failures.Summary(FailureLogPath(context.runDirectory)));
    }
    return RunEnd::kNoProductId;
  }

  // The run's log goes here at the end.
  SweepFolder(state, context.runDirectory);

  const int count = state.ProductCount;
  for (int index = 1; index <= count; ++index) {
    window.SetStatus(ProgressText(count, index));
    ProductState& product = state.Product;
    product = ProductState{};
    product.ProductIndex = index;
    const ProductLink& link = state.Links[index - 1];
    product.ProductId = link.id;
    if (!link.shareAddress.empty()) {
      product.ProductId = SharedProduct(state, link.shareAddress);
      if (stop.Requested()) return StopRun(state, started);
      if (product.ProductId.empty()) {
        ReportShareLinkUnresolved(state, link.shareAddress);
        continue;
      }
    }
    // Whatever form the link had, the desktop page is what is asked for.
    product.MatchedText = ConcatText(product.ProductId, ".html");
    product.PageAddress = ProductPageAddress(product.MatchedText);
    // Collected completely before, with these boxes: after the wall, a run that
    // resumes asks the marketplace for nothing it has.
    if (state.Settings.resume &&
        CollectedBefore(state, product.ProductId, TickedBoxes(window, state.Settings))) {
      window.ProductSkipped(product.PageAddress);
      continue;
    }
    // This page may be asked for while the product before's pictures still arrive,
    // never while those of the one before that do.
    SettlePictures(state, index - 2);
    if (stop.Requested()) return StopRun(state, started);
    if (!ProductStepsWithinMemory(state)) {
      if (stop.Requested()) return StopRun(state, started);
      TidyCompletedRecord(state);
      UpdateProductList(state);
      UpdateFailureLog(context, state.Failures, started);
      return state.NetworkDown ? RunEnd::kVersionGate : RunEnd::kAntiScraping;
    }
    ProductStepsDone(state, index, product.ProductId);
    if (stop.Requested()) return StopRun(state, started);
  }
  SettlePictures(state);
  if (stop.Requested()) return StopRun(state, started);
  TidyCompletedRecord(state);
  UpdateProductList(state);

  window.SetStatus("下载完毕,点击查看！"_gbk);
  window.SetStartEnabled(true);
  // What did not arrive, or could not be written, is owned up to, not hidden
  // behind the completion status.
  UpdateFailureLog(context, state.Failures, started);
  if (!state.Failures.Empty()) {
    window.RunHadFailures(state.Failures.Summary(FailureLogPath(context.runDirectory)));
  }
  return RunEnd::kFinished;
}

}  // namespace tessaly
