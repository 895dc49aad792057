#include <cstddef>
#include <memory>

#include "base/file_primitives.h"
#include "base/gbk.h"
#include "collect/picture_folders.h"
#include "collect/picture_queue.h"
#include "collect/product_folder.h"
#include "collect/product_progress.h"
#include "collect/steps.h"
#include "http/transfer_engine.h"
#include "text/text_primitives.h"

namespace tessaly {
namespace {

// Main videos run to about 100 MB, well past what a picture may be; the cap still
// ends a body that never stops. The body streams into its file, so the cap bounds
// the disk, not the memory.
constexpr std::size_t kVideoBodyCap = std::size_t{512} << 20;

}  // namespace

void VideoStep(RunState& state) {
  if (!state.Settings.video || state.Product.Page.videoAddress.empty()) return;
  const Text folder = PrepareImageFolder(state, PictureFolderText(PictureFolder::kVideo));
  const Text& address = state.Product.Page.videoAddress;
  const Text path = ConcatText(folder, kPathSeparator, "1.mp4");

  // Queued and settled as a picture is (SettlePicture), so a video that fails keeps
  // an earlier one or leaves an empty file, in the order it was asked for. A step
  // that runs on its own brings an engine, as SavePictures does.
  std::unique_ptr<TransferEngine> own;
  if (state.Pictures.engine == nullptr) {
    own = NewRunEngine(state);
    state.Pictures.engine = own.get();
  }
  state.Pictures.pending.push_back(
      {state.Pictures.engine->SubmitPicture(address, path, kVideoBodyCap), address, path,
       state.Product.ProductIndex});
  ProductPictureQueued(state, state.Product.ProductIndex);
  if (own) {
    SettlePictures(state);
    state.Pictures.engine = nullptr;
  }
}

}  // namespace tessaly
