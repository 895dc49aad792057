#include "collect/unread_page.h"

#include "base/file_primitives.h"
#include "base/gbk.h"
#include "collect/file_name.h"
#include "collect/product_folder.h"
#include "collect/run_failures.h"
#include "text/text_primitives.h"

namespace tessaly {

Text UnreadPageFolder(const Text& runDirectory) {
  return ConcatText(runDirectory, kPathSeparator, "未识别页面"_gbk);
}

Text KeepUnreadPage(RunState& state, const Bytes& page) {
  static const Text kSuffix = ".html";
  const Text folder = UnreadPageFolder(state.Context.runDirectory);
  std::error_code why;
  if (!PathExists(folder) && !MakeDirectory(folder, &why) && !PathExists(folder)) {
    ReportNotWritten(state, state.Product.ProductIndex, folder, true, why);
    return {};
  }
  SweepFolder(state, folder);
  // The ID is twelve digits as the link box gives it; made safe all the same, as
  // every name of the run is.
  const Text path =
      ConcatText(folder, kPathSeparator, FileName(state.Product.ProductId, kSuffix), kSuffix);
  if (!WriteFileBytesParts(path, {&page}, &state.Context.files, &why)) {
    ReportNotWritten(state, state.Product.ProductIndex, path, false, why);
    return {};
  }
  return path;
}

}  // namespace tessaly
