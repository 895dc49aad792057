#include "collect/save_image.h"

#include <memory>

#include "base/file_primitives.h"
#include "collect/picture_queue.h"
#include "text/text_primitives.h"

namespace tessaly {

void SavePictures(RunState& state, const std::vector<PictureJob>& jobs) {
  // A step that runs on its own brings an engine for its pictures, and settles them
  // before it returns, as a run that does not defer them does.
  std::unique_ptr<TransferEngine> own;
  if (state.Pictures.engine == nullptr) {
    own = NewRunEngine(state);
    state.Pictures.engine = own.get();
  }
  for (const PictureJob& job : jobs) QueuePicture(state, job.address, job.path);
  if (own) SettlePictures(state);
  if (own) state.Pictures.engine = nullptr;
}

std::vector<PictureJob> NumberedPictureJobs(const std::vector<Text>& addresses,
                                            const Text& folder) {
  std::vector<PictureJob> jobs;
  jobs.reserve(addresses.size());
  int number = 0;
  for (const Text& address : addresses) {
    jobs.push_back({address, ConcatText(folder, kPathSeparator, ToText(++number), ".jpg")});
  }
  return jobs;
}

}  // namespace tessaly
