#include "collect/unread_page.h"

#include "collect/product_folder.h"
#include "collect/run_failures.h"
#include "collect/safe_name.h"
#include "collect/sanitize_name.h"
#include "text/file_primitives.h"
#include "text/gbk.h"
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
    ReportNotWritten(state, state.ProductIndex, folder, true, why);
    return {};
  }
  SweepFolder(state, folder);
  // The ID is twelve digits as the link box gives it; made safe all the same, as
  // every name of the run is.
  const Text path =
      ConcatText(folder, kPathSeparator, SafeName(SanitizeName(state.ProductId), kSuffix), kSuffix);
  if (!WriteFileBytesParts(path, {&page}, &state.Context.files, &why)) {
    ReportNotWritten(state, state.ProductIndex, path, false, why);
    return {};
  }
  return path;
}

}  // namespace tessaly
