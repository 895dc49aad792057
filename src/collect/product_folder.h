#pragma once

#include "base/text.h"
#include "collect/run_state.h"

namespace tessaly {

// The folder name of a product with this title: FileName's, except that it never
// takes the name of a file or folder the run writes beside the product folders or
// in the run directory (商品清单.csv, 商品一览.html, 采集记录.txt, 采集日志.txt,
// 未识别页面; ASCII letters in any case, as Windows compares them): such a name gets
// "_" appended, so no product stands in the way of the run's own files.
Text ProductFolderNameOf(const Text& title);

// RunDirectory + "/" + CategoryFolder + the product's ProductFolderName. With an empty folder
// name this is the category folder itself (with a trailing separator).
Text ProductFolder(const RunState& state);

// ProductFolder + "/" + `name`, made (one level) when missing. A folder that cannot
// be made (a file in its way, no room) is told once a run; the writes into it then
// fail on their own and are told too.
Text PrepareImageFolder(RunState& state, const Text& name);

// Makes the folder (one level) when it is missing, and tells the run when it cannot
// be had. Whether the folder is there. A folder that was there is swept.
bool EnsureFolder(RunState& state, const Text& folder);

// Once a run for each folder it writes into: the temporary files that runs killed
// mid-way left there (RemoveLeftoverTemporaryFiles) are removed.
void SweepFolder(RunState& state, const Text& folder);

}  // namespace tessaly
