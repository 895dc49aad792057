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
#include "collect/listing_tables.h"
#include "collect/overview_page.h"
#include "collect/page_yield.h"
#include "collect/picture_folders.h"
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
  // New cookies would not help a refused network; the list says what would.
  if (product.metWall && product.networkRefused)
    return "不完整：当前网络被拒绝访问，请稍后再采集或更换网络";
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
    row.mainPictures = count(PictureFolderName(PictureFolder::kMain));
    row.skuPictures = count(PictureFolderName(PictureFolder::kSku));
    row.descriptionPictures = count(PictureFolderName(PictureFolder::kDescription));
    row.videos = count(PictureFolderName(PictureFolder::kVideo));
  }
  row.state = StateOf(product);
  row.time = LocalTimeText(product.finished);
  row.beginAmount = GbkToUtf8(product.listing.beginAmount);
  row.priceTiers = GbkToUtf8(product.listing.priceTiers);
  row.category = GbkToUtf8(product.listing.category);
  return row;
}

// A product's rows in the tables beside the list. A page the run could not read
// (the wall, a page that never came) lists nothing and keeps what an earlier run
// listed of the product.
struct ListingRows {
  std::set<std::string> replaced;
  std::vector<OptionRow> options;
  std::vector<AttributeRow> attributes;
};

void AddListingRows(ListingRows& rows, const ProductProgress& product, const ProductListRow& row,
                    const FolderFiles& filesIn) {
  if (product.metWall || product.listing.title.empty()) return;
  // Collected twice in one run: the later collection counts.
  std::erase_if(rows.options, [&](const OptionRow& option) { return option.id == row.id; });
  std::erase_if(rows.attributes,
                [&](const AttributeRow& attribute) { return attribute.id == row.id; });
  rows.replaced.insert(row.id);
  // The option's picture is the one its first-list option was saved as, when the
  // run saved SKU pictures for it.
  const bool skuPictures = product.boxes.size() > 1 && product.boxes[1] == '1';
  std::set<std::string> pictures;
  if (skuPictures) {
    const std::string sku = PictureFolderName(PictureFolder::kSku);
    for (std::string& name : filesIn(row.folder.empty() ? sku : row.folder + "/" + sku)) {
      pictures.insert(std::move(name));
    }
  }
  for (const ListedOption& option : product.listing.options) {
    std::string picture;
    if (!option.firstName.empty()) {
      picture = GbkToUtf8(SkuFileName(option.firstName, 0));
      if (!pictures.contains(picture)) picture.clear();
    }
    rows.options.push_back({row.id, row.title, GbkToUtf8(option.names), GbkToUtf8(option.price),
                            GbkToUtf8(option.promotionPrice), GbkToUtf8(option.stock), picture,
                            row.time});
  }
  for (const ListedAttribute& attribute : product.listing.attributes) {
    rows.attributes.push_back(
        {row.id, row.title, GbkToUtf8(attribute.name), GbkToUtf8(attribute.value)});
  }
}

std::string_view AsChars(const Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A table's file merged with the run's rows, as the list is.
template <typename Row>
bool MergeTable(const Text& path, const std::set<std::string>& replaced,
                const std::vector<Row>& latest, std::vector<Row> (*read)(std::string_view),
                std::string (*bytesOf)(const std::vector<Row>&), const FileSeams* seams,
                std::vector<Row>& merged, std::error_code& why) {
  merged = MergeListingRows(read(AsChars(ReadFileBytes(path, seams))), replaced, latest);
  // Nothing to say and no file yet: the category gets no empty table.
  if (merged.empty() && !PathExists(path)) return true;
  const std::string text = bytesOf(merged);
  const Bytes bytes(text.begin(), text.end());
  return WriteFileBytesParts(path, {&bytes}, seams, &why);
}

}  // namespace

void ProductListFiles::ProductFinished(const ProductProgress& progress) {
  finished_.push_back(progress);
}

void ProductListFiles::RunEnding(std::time_t) {
  std::vector<ProductProgress> finished = std::move(finished_);
  finished_.clear();
  if (finished.empty()) return;
  RunState& state = state_;
  const Text category = CategoryPath(state);
  // A category folder that could not be made is told already; a run that met the
  // wall at its first product makes none.
  if (!PathExists(category)) return;
  const FolderFiles filesIn = [&category](const std::string& folder) {
    return FilesIn(category, folder);
  };
  std::vector<ProductListRow> latest;
  std::set<std::string> walled;
  ListingRows listing;
  for (const ProductProgress& product : finished) {
    latest.push_back(RowOf(product, filesIn));
    AddListingRows(listing, product, latest.back(), filesIn);
    if (product.metWall) walled.insert(latest.back().id);
  }

  const Text listPath = ConcatText(category, kPathSeparator, ProductListName());
  const Text pagePath = ConcatText(category, kPathSeparator, OverviewPageName());
  const Text optionsPath = ConcatText(category, kPathSeparator, OptionTableName());
  const Text attributesPath = ConcatText(category, kPathSeparator, AttributeTableName());
  bool pageWritten = true;
  bool optionsWritten = true;
  bool attributesWritten = true;
  std::error_code pageError;
  std::error_code listError;
  std::error_code optionsError;
  std::error_code attributesError;
  const FileSeams* seams = &state.Context.files;
  // The page and the tables beside the list are made under the list's lock (one
  // for the folder), so that of two runs ending at once neither loses the other's
  // rows and the later list never gets the earlier page.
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
        std::vector<OptionRow> options;
        std::vector<AttributeRow> attributes;
        optionsWritten =
            MergeTable(optionsPath, listing.replaced, listing.options, &ReadOptionTable,
                       &OptionTableBytes, seams, options, optionsError);
        attributesWritten =
            MergeTable(attributesPath, listing.replaced, listing.attributes, &ReadAttributeTable,
                       &AttributeTableBytes, seams, attributes, attributesError);
        const std::string page = OverviewPage(merged, filesIn, options, attributes);
        const Bytes pageBytes(page.begin(), page.end());
        pageWritten = WriteFileBytesParts(pagePath, {&pageBytes}, seams, &pageError);
        const std::string list = ProductListBytes(merged);
        return std::optional<Bytes>(Bytes(list.begin(), list.end()));
      },
      seams, &listError);
  // The category's files, not any one product's: no product is the less complete for them.
  if (!listWritten) ReportNotWritten(state, kNoProduct, listPath, false, listError);
  if (!pageWritten) ReportNotWritten(state, kNoProduct, pagePath, false, pageError);
  if (!optionsWritten) ReportNotWritten(state, kNoProduct, optionsPath, false, optionsError);
  if (!attributesWritten) {
    ReportNotWritten(state, kNoProduct, attributesPath, false, attributesError);
  }
}

}  // namespace tessaly
