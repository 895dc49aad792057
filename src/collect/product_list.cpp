/*
 * Writes and reads a category's product list as CSV text. ProductListBytes puts out a UTF-8
 * byte-order mark, the twelve column names, then each row with every cell passed through
 * CsvGuarded. ReadProductList takes the mark off if present, else reads the bytes as UTF-8 when
 * they are valid UTF-8 and as GBK otherwise; it then skips the header row and any row without an
 * id. MergeProductRows joins the rows already on file with a run's rows so that each id is listed
 * once.
 */
#include "collect/product_list.h"

#include <algorithm>
#include <set>

#include "base/gbk.h"
#include "collect/csv_table.h"
#include "text/text_primitives.h"

namespace tessaly {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kComplete[] = "完整";

// Built on first use; the order of these names fixes the cell indices in CellsOf and RowOf, and
// the first name is how ReadProductList knows the header row.
const CsvRow& ColumnNames() {
  static const CsvRow names = {"宝贝id", "宝贝链接", "标题",   "货号",     "价格", "文件夹",
                               "主图",   "SKU图",    "详情图", "主图视频", "状态", "采集时间"};
  return names;
}

// Bounds a hand-edited count: "-3" gives 0 and "5000000" gives 1000000.
int Count(const std::string& cell) { return std::clamp(ToInteger(cell), 0, 1000000); }

CsvRow CellsOf(const ProductListRow& row) {
  CsvRow cells = {row.id,
                  row.link,
                  row.title,
                  row.itemNumber,
                  row.price,
                  row.folder,
                  std::to_string(row.mainPictures),
                  std::to_string(row.skuPictures),
                  std::to_string(row.descriptionPictures),
                  std::to_string(row.videos),
                  row.state,
                  row.time};
  for (std::string& cell : cells) cell = CsvGuarded(std::move(cell));
  return cells;
}

ProductListRow RowOf(CsvRow cells) {
  // A short row, such as an earlier version's, is padded with empty cells so that indices 0 to 11
  // exist, and cells past the twelfth are dropped. A ten-cell row gets an empty state and time.
  cells.resize(ColumnNames().size());
  for (std::string& cell : cells) cell = CsvUnguarded(std::move(cell));
  ProductListRow row;
  row.id = cells[0];
  row.link = cells[1];
  row.title = cells[2];
  row.itemNumber = cells[3];
  row.price = cells[4];
  row.folder = cells[5];
  row.mainPictures = Count(cells[6]);
  row.skuPictures = Count(cells[7]);
  row.descriptionPictures = Count(cells[8]);
  row.videos = Count(cells[9]);
  row.state = cells[10];
  row.time = cells[11];
  return row;
}

}  // namespace

// Only the exact text counts, so any "不完整：…" state is incomplete.
bool ProductListRow::Complete() const { return state == kComplete; }

Text ProductListName() { return Utf8ToGbk("商品清单.csv"); }

std::string ProductListBytes(const std::vector<ProductListRow>& rows) {
  std::string bytes(kByteOrderMark);
  bytes += CsvLine(ColumnNames());
  for (const ProductListRow& row : rows) bytes += CsvLine(CellsOf(row));
  return bytes;
}

std::vector<ProductListRow> ReadProductList(std::string_view bytes) {
  std::string text;
  if (bytes.starts_with(kByteOrderMark)) {
    text = bytes.substr(kByteOrderMark.size());
  } else if (IsValidUtf8(bytes)) {
    text = bytes;
  } else {
    text = GbkToUtf8(bytes);
  }
  std::vector<ProductListRow> rows;
  for (CsvRow& cells : ParseCsv(text)) {
    // Blank lines and the header are passed over; the header is recognised by its first cell
    // alone.
    if (cells.empty() || cells[0] == ColumnNames()[0]) continue;
    ProductListRow row = RowOf(std::move(cells));
    if (!row.id.empty()) rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<ProductListRow> MergeProductRows(std::vector<ProductListRow> earlier,
                                             const std::vector<ProductListRow>& latest) {
  std::set<std::string> replaced;
  for (const ProductListRow& row : latest) replaced.insert(row.id);
  // Every earlier row whose id the run produced is dropped, wherever it stood.
  std::erase_if(earlier, [&](const ProductListRow& row) { return replaced.contains(row.id); });
  // A product collected twice in one run is listed once, as it came out last.
  for (auto row = latest.begin(); row != latest.end(); ++row) {
    const bool later = std::any_of(
        row + 1, latest.end(), [&](const ProductListRow& other) { return other.id == row->id; });
    if (!later) earlier.push_back(*row);
  }
  return earlier;
}

}  // namespace tessaly
