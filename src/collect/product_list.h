#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"

// "商品清单.csv" in a category folder: one row for each product ever collected there,
// for a seller's spreadsheet. UTF-8 with a byte-order mark and CR LF, so that Excel and
// WPS on Chinese Windows open it by a double click with the Chinese intact.
namespace tessaly {

// One product as a run left it. Texts are UTF-8, as the info file has them
// (character references decoded).
struct ProductListRow {
  std::string id;
  std::string link;
  std::string title;
  std::string itemNumber;
  std::string price;
  // Relative to the category folder, "/" between levels; empty when the product's
  // files are in the category folder itself (a page without a title).
  std::string folder;
  int mainPictures = 0;
  int skuPictures = 0;
  int descriptionPictures = 0;
  int videos = 0;
  // "完整", or "不完整：" and the first thing that went wrong.
  std::string state;
  std::string time;  // "YYYY-MM-DD HH:MM:SS", local time
  // What a seller lists besides: the least order, the quantity tiers of the price
  // ("2件起 5.00；100件起 4.80"), the marketplace's category. Empty where the page
  // does not say, and in a list an earlier version wrote.
  std::string beginAmount;
  std::string priceTiers;
  std::string category;

  bool Complete() const;
  bool operator==(const ProductListRow&) const = default;
};

// The file's name (GBK).
Text ProductListName();

// The file's bytes: the mark, the column names, then a row each, every cell
// FormulaGuarded.
std::string ProductListBytes(const std::vector<ProductListRow>& rows);

// The rows of such a file; the column names, a mark and rows without an ID are
// passed over, and the "'" that guards a formula is taken off again. A file a
// spreadsheet saved back in the system's code page (GBK) is read as that, and one
// with fewer columns (an earlier version's) has the missing ones empty.
std::vector<ProductListRow> ReadProductList(std::string_view bytes);

// `earlier` with each row of `latest` in place of an earlier row of the same ID;
// the new rows come after the earlier ones, in their order.
std::vector<ProductListRow> MergeProductRows(std::vector<ProductListRow> earlier,
                                             const std::vector<ProductListRow>& latest);

}  // namespace tessaly
