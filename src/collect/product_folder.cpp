#include "collect/product_folder.h"

#include "base/file_primitives.h"
#include "base/file_writer.h"
#include "base/gbk.h"
#include "collect/file_name.h"
#include "collect/listing_tables.h"
#include "collect/overview_page.h"
#include "collect/product_list.h"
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

namespace {

Text AsciiLower(Text text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool IsRunOwnName(const Text& name) {
  static const Text kOwnNames[] = {AsciiLower(ProductListName()),
                                   AsciiLower(OverviewPageName()),
                                   AsciiLower(OptionTableName()),
                                   AsciiLower(AttributeTableName()),
                                   "采集记录.txt"_gbk,
                                   "采集日志.txt"_gbk,
                                   "未识别页面"_gbk};
  const Text folded = AsciiLower(name);
  for (const Text& own : kOwnNames) {
    if (folded == own) return true;
  }
  return false;
}

}  // namespace

Text ProductFolderNameOf(const Text& title) {
  Text name = FileName(title);
  if (IsRunOwnName(name)) name += "_";
  return name;
}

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
  } else if (MakeDirectory(folder, &why)) {
    there = true;
    state.SweptFolders.insert(folder);  // nothing in it to sweep
  } else {
    // Another run into the same folders (a second collector, the app beside it) may
    // have made it between the look and the making: a folder there is what was asked.
    there = PathExists(folder) && FileLength(folder) < 0;
    if (there) SweepFolder(state, folder);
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
