#include "collect/product_folder.h"

#include "base/file_primitives.h"
#include "base/file_writer.h"
#include "collect/run_failures.h"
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
  return ConcatText(state.Context.runDirectory, kPathSeparator, state.CategoryFolder,
                    state.Product.ProductFolderName);
}

void SweepFolder(RunState& state, const Text& folder) {
  if (state.SweptFolders.insert(folder).second) RemoveLeftoverTemporaryFiles(folder);
}

bool EnsureFolder(RunState& state, const Text& folder) {
  bool there = false;
  std::error_code why;
  if (PathExists(folder)) {
    // A file of that name stands in the folder's way; it is left alone.
    there = FileLength(folder) < 0;
    if (there) {
      SweepFolder(state, folder);
    } else {
      why = std::make_error_code(std::errc::file_exists);
    }
  } else {
    there = MakeDirectory(folder, &why);
    if (there) state.SweptFolders.insert(folder);  // nothing in it to sweep
  }
  if (!there) {
    ReportNotWritten(state, state.Product.ProductIndex, detail_folder::WithoutSeparator(folder),
                     true, why);
  }
  return there;
}

Text PrepareImageFolder(RunState& state, const Text& name) {
  Text folder = ConcatText(ProductFolder(state), kPathSeparator, name);
  EnsureFolder(state, folder);
  return folder;
}

}  // namespace tessaly
