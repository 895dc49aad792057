#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"

// "商品规格.csv" and "商品属性.csv" beside a category folder's product list: what a
// seller types into their own shop, one row per option combination and one per
// attribute. Written as the product list is: UTF-8 with a byte-order mark, CR LF,
// every cell FormulaGuarded; a product's rows are replaced as a whole when it is
// collected again. Texts are UTF-8.
namespace tessaly {

struct OptionRow {
  std::string id;
  std::string title;
  std::string names;  // "红色 / XL"
  std::string price;
  std::string promotionPrice;
  std::string stock;
  // The file under "SKU图/" that shows the option; empty when none was saved.
  std::string picture;
  std::string time;  // "YYYY-MM-DD HH:MM:SS", local time
  bool operator==(const OptionRow&) const = default;
};

struct AttributeRow {
  std::string id;
  std::string title;
  std::string name;
  std::string value;
  bool operator==(const AttributeRow&) const = default;
};

// The files' names (GBK).
Text OptionTableName();
Text AttributeTableName();

// The files' bytes: the mark, the column names, then a row each.
std::string OptionTableBytes(const std::vector<OptionRow>& rows);
std::string AttributeTableBytes(const std::vector<AttributeRow>& rows);

// The rows of such a file, as ReadProductList reads its file: the column names and
// rows without an ID are passed over, the guards taken off, a GBK file read as that.
std::vector<OptionRow> ReadOptionTable(std::string_view bytes);
std::vector<AttributeRow> ReadAttributeTable(std::string_view bytes);

// `earlier` without the rows of the products in `replaced`, then `latest`: a
// product collected again keeps none of its earlier rows, whatever it has now.
template <typename Row>
std::vector<Row> MergeListingRows(std::vector<Row> earlier, const std::set<std::string>& replaced,
                                  const std::vector<Row>& latest) {
  std::erase_if(earlier, [&](const Row& row) { return replaced.contains(row.id); });
  earlier.insert(earlier.end(), latest.begin(), latest.end());
  return earlier;
}

}  // namespace tessaly
