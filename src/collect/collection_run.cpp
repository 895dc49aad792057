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
#include "collect/product_progress.h"
#include "collect/run_failures.h"
#include "collect/run_outputs.h"
#include "collect/run_state.h"
#include "collect/share_link.h"
#include "collect/steps.h"
#include "http/transfer_engine.h"
#include "text/text_primitives.h"

namespace tessaly {
namespace {

// The run's files are written whole, however the run ends, and the front end
// hears how it ended.
RunEnd EndRun(RunState& state, std::time_t started, RunEnd end, int productCount) {
  state.Events.RunEnding(started);
  RunSummary summary{end, productCount, {}};
  if (!state.Ledger.failures.Empty()) {
    summary.failures = state.Ledger.failures.Summary(FailureLogPath(state.Context.runDirectory));
  }
  state.Events.RunFinished(summary);
  return end;
}

// What a stopped run leaves: the pictures under way dropped with their temporary
// files, everything already in place as it is.
RunEnd StopRun(RunState& state, std::time_t started, int productCount) {
  SettlePictures(state);
  return EndRun(state, started, RunEnd::kStopped, productCount);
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

RunEnd CollectionRun(const RunRequest& request, RunObserver& observer) {
  const std::time_t started = std::time(nullptr);
  RunContext& context = *request.context;
  // The run's own files listen first, so that what they could not write reaches
  // the front end with the rest.
  RunObservers events;
  RunState state(request, events);
  RunOutputs outputs(state);
  outputs.ListenOn(events);
  events.Add(observer);
  const StopSignal& stop = context.stop;
  events.RunStarted();
  state.Settings = request.settings ? *request.settings : ReadRunSettingsOrTell(context, events);
  state.CategoryFolder = CategoryFolderOf(request.Category());

  // Every request of the run from here on goes through the run's engine, so a stop
  // ends whichever is under way.
  const std::unique_ptr<TransferEngine> engine = NewRunEngine(state);
  state.Pictures.engine = engine.get();

  if (!VersionGate(state)) {
    const RunEnd end = stop.Requested() ? RunEnd::kStopped : RunEnd::kVersionGate;
    events.RunFinished({end, 0, {}});
    return end;
  }
  if (stop.Requested()) {
    events.RunFinished({RunEnd::kStopped, 0, {}});
    return RunEnd::kStopped;
  }

  LinkBoxLinks box = ReadLinkBox(request.Links());
  // Told before anything is collected: a seller who pasted a link the run cannot
  // read learns it while the box is still in front of them.
  for (const Text& line : box.linesWithoutId) ReportLinkWithoutId(state, line);
  const std::vector<ProductLink>& links = box.links;
  const int count = static_cast<int>(links.size());
  events.LinksRead(count);
  if (count < 1) {
    // Only the lines without a product have anything to write; an earlier log
    // stays when there are none.
    if (!state.Ledger.failures.Empty()) return EndRun(state, started, RunEnd::kNoProductId, 0);
    events.RunFinished({RunEnd::kNoProductId, 0, {}});
    return RunEnd::kNoProductId;
  }

  // The run's log goes here at the end.
  SweepFolder(state, context.runDirectory);

  for (int index = 1; index <= count; ++index) {
    events.ProductStarted(index, count);
    ProductState& product = state.Product;
    product = ProductState{};
    product.ProductIndex = index;
    const ProductLink& link = links[index - 1];
    product.ProductId = link.id;
    if (!link.shareAddress.empty()) {
      product.ProductId = SharedProduct(state, link.shareAddress);
      if (stop.Requested()) return StopRun(state, started, count);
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
        outputs.Record().CollectedBefore(product.ProductId, TickedBoxes(request, state.Settings))) {
      events.ProductSkipped(product.PageAddress);
      continue;
    }
    // This page may be asked for while the product before's pictures still arrive,
    // never while those of the one before that do.
    SettlePictures(state, index - 2);
    if (stop.Requested()) return StopRun(state, started, count);
    if (!ProductStepsWithinMemory(state)) {
      if (stop.Requested()) return StopRun(state, started, count);
      return EndRun(state, started,
                    state.Pages.networkDown ? RunEnd::kVersionGate : RunEnd::kAntiScraping, count);
    }
    ProductStepsDone(state, index, product.ProductId);
    if (stop.Requested()) return StopRun(state, started, count);
  }
  SettlePictures(state);
  if (stop.Requested()) return StopRun(state, started, count);
  // What did not arrive, or could not be written, is owned up to, not hidden
  // behind the completion status.
  return EndRun(state, started, RunEnd::kFinished, count);
}

}  // namespace tessaly
