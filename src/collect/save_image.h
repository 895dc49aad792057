#pragma once

#include <vector>

#include "base/text.h"
#include "collect/run_state.h"

namespace tessaly {

// One picture to download and where it goes.
struct PictureJob {
  Text address;
  Text path;
};

// Every picture step hands its pictures here, so what is kept and what is
// replaced is decided the same way for all of them (SettlePicture). They are
// fetched several at once by the run's engine and settled in the order given:
// while the run goes on, or, for a step that runs on its own, before this returns.
void SavePictures(RunState& state, const std::vector<PictureJob>& jobs);

// The pictures numbered in order, from 1: `folder`/1.jpg, `folder`/2.jpg, ...
std::vector<PictureJob> NumberedPictureJobs(const std::vector<Text>& addresses, const Text& folder);

}  // namespace tessaly
