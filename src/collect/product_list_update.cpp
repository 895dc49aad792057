#include "collect/product_list_update.h"

#include <algorithm>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "base/appended_file.h"
#include "base/file_primitives.h"
#include "base/folder_listing.h"
#include "base/gbk.h"
#include "base/local_time.h"
#include "collect/overview_page.h"
#include "collect/product_list.h"
#include "collect/run_failures.h"
#include "text/text_primitives.h"

namespace tessaly {
namespace {

// The category folder without the separator it ends with.
Text CategoryPath(const RunState& state) {
  Text path = ConcatText(state.Context.runDirectory, kPathSeparator, state.CategoryFolder);
  path.resize(path.size() - std::char_traits<char>::length(kPathSeparator));
  return path;
}

// A folder given relative to the category folder, "/" between its levels.
std::vector<std::string> FilesIn(const Text& category, const std::string& folder) {
  Text path = category;
  std::size_t from = 0;
  while (from <= folder.size()) {
    const std::size_t slash = std::min(folder.find('/', from), folder.size());
    if (slash > from)
      path += ConcatText(kPathSeparator, Utf8ToGbk(folder.substr(from, slash - from)));
    from = slash + 1;
  }
  std::vector<std::string> names;
  for (const Text& name : NonEmptyFilesIn(path)) names.push_back(GbkToUtf8(name));
  return names;
}

std::string StateOf(const ProductProgress& product) {
  if (product.metWall) return "不完整：遇到防采集，请更新cookies后再采集";
  if (!product.firstFailure) return "完整";
  std::string reason;
  switch (*product.firstFailure) {
    case ProductFailure::kPage:
      reason = "页面未能获取";
      break;
    case ProductFailure::kUnread:
      reason = "页面未能识别";
      break;
    case ProductFailure::kPicture:
      reason = "图片失败 " + std::to_string(product.pictureFailures);
      break;
    case ProductFailure::kWrite:
      reason = "写入失败 " + std::to_string(product.writeFailures);
      break;
    case ProductFailure::kStopped:
      reason = "采集被中止";
      break;
    case ProductFailure::kTooLarge:
      reason = "页面数据过大";
      break;
    case ProductFailure::kNoMainPicture:
      reason = "未找到主图";
      break;
  }
  return "不完整：" + reason;
}

ProductListRow RowOf(const ProductProgress& product, const FolderFiles& filesIn) {
  ProductListRow row;
  row.id = GbkToUtf8(product.id);
  row.link = GbkToUtf8(product.link);
  row.title = GbkToUtf8(product.title);
  row.itemNumber = GbkToUtf8(product.itemNumber);
  row.price = GbkToUtf8(product.price);
  row.folder = GbkToUtf8(product.folderName);
  const auto count = [&](const char* kind) {
    return static_cast<int>(filesIn(row.folder.empty() ? kind : row.folder + "/" + kind).size());
  };
  if (!product.metWall) {
    row.mainPictures = count("主图");
    row.skuPictures = count("SKU图");
    row.descriptionPictures = count("详情图");
    row.videos = count("主图视频");
  }
  row.state = StateOf(product);
  row.time = LocalTimeText(product.finished);
  return row;
}

}  // namespace

void UpdateProductList(RunState& state) {
  if (state.FinishedProducts.empty()) return;
  const Text category = CategoryPath(state);
  // A category folder that could not be made is told already; a run that met the
  // wall at its first product makes none.
  if (!PathExists(category)) {
    state.FinishedProducts.clear();
    return;
  }
  const FolderFiles filesIn = [&category](const std::string& folder) {
    return FilesIn(category, folder);
  };
  std::vector<ProductListRow> latest;
  std::set<std::string> walled;
  for (const ProductProgress& product : state.FinishedProducts) {
    latest.push_back(RowOf(product, filesIn));
    if (product.metWall) walled.insert(latest.back().id);
  }
  state.FinishedProducts.clear();

  const Text listPath = ConcatText(category, kPathSeparator, ProductListName());
  const Text pagePath = ConcatText(category, kPathSeparator, OverviewPageName());
  bool pageWritten = true;
  std::error_code pageError;
  std::error_code listError;
  const FileSeams* seams = &state.Context.files;
  // The page is made under the list's lock, so that of two runs ending at once the
  // later list never gets the earlier page.
  const bool listWritten = RewriteAppendedFile(
      listPath,
      [&](const Bytes& bytes) {
        std::vector<ProductListRow> earlier = ReadProductList(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        std::vector<ProductListRow> rows = latest;
        std::erase_if(rows, [&](const ProductListRow& row) {
          return walled.contains(row.id) &&
                 std::any_of(earlier.begin(), earlier.end(),
                             [&](const ProductListRow& old) { return old.id == row.id; });
        });
        const std::vector<ProductListRow> merged = MergeProductRows(std::move(earlier), rows);
        const std::string page = OverviewPage(merged, filesIn);
        const Bytes pageBytes(page.begin(), page.end());
        pageWritten = WriteFileBytesParts(pagePath, {&pageBytes}, seams, &pageError);
        const std::string list = ProductListBytes(merged);
        return std::optional<Bytes>(Bytes(list.begin(), list.end()));
      },
      seams, &listError);
  // The category's files, not any one product's: no product is the less complete for them.
  if (!listWritten) ReportNotWritten(state, kNoProduct, listPath, false, listError);
  if (!pageWritten) ReportNotWritten(state, kNoProduct, pagePath, false, pageError);
}

}  // namespace tessaly
