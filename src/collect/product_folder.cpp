#include "collect/product_folder.h"

#include "collect/run_failures.h"
#include "text/file_primitives.h"
#include "text/text_primitives.h"

namespace tessaly {
namespace detail_folder {
// A folder named without the separator at its end, as the user sees it.
Text WithoutSeparator(Text folder) {
  const Text separator = kPathSeparator;
  while (folder.size() > separator.size() && folder.ends_with(separator)) {
    folder.resize(folder.size() - separator.size());
  }
  return folder;
}
}  // namespace detail_folder

Text ProductFolder(const RunState& state) {
  return ConcatText(GetRunDirectory(), kPathSeparator, state.CategoryFolder,
                    state.ProductFolderName);
}

bool EnsureFolder(RunState& state, const Text& folder) {
  // A file of that name stands in the folder's way; it is left alone.
  const bool there = PathExists(folder) ? FileLength(folder) < 0 : MakeDirectory(folder);
  if (!there) {
    ReportNotWritten(state, state.ProductIndex, detail_folder::WithoutSeparator(folder), true);
  }
  return there;
}

Text PrepareImageFolder(RunState& state, const Text& name) {
  Text folder = ConcatText(ProductFolder(state), kPathSeparator, name);
  EnsureFolder(state, folder);
  return folder;
}

}  // namespace tessaly
