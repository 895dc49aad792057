#pragma once

#include "base/text.h"
#include "collect/run_state.h"

namespace tessaly {

// The folder a run files its products in, relative to the run directory and ending
// with the separator, from the category box's text as the user typed it. The text
// is a folder path: it is split at "/" and "\" into levels; empty levels, "." and
// ".." are dropped, so the path never leaves the run directory nor becomes
// absolute; each level gets the names' rules of product folders (SanitizeName,
// then SafeName, which on Windows also covers device names, trailing dots and
// spaces, and ': < > " | ? *'). Nothing left means "阿里巴巴", as an empty box does.
Text CategoryFolderOf(const Text& category);

// Makes every level of the run's category folder that is missing, one after another,
// below the run directory; a level that cannot be had is told to the run.
void MakeCategoryFolder(RunState& state);

}  // namespace tessaly
