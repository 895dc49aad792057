/*
 * Writes and reads the option and attribute tables as CSV. The writers map each row to cells in
 * the order of a shared column list, and TableBytes emits the byte-order mark, the header and
 * formula-guarded cells. TableRows reverses this: it parses the file text, drops header and
 * ID-less records, and unguards the cells so the readers can index them by column position.
 */
#include "collect/listing_tables.h"

#include "base/gbk.h"
#include "collect/csv_table.h"

namespace tessaly {
namespace {

// Built once and returned by reference. This order fixes the cells written by OptionTableBytes and
// the indices c[0]..c[7] in ReadOptionTable, so all three must change together.
const CsvRow& OptionColumns() {
  static const CsvRow kNames = {"宝贝id", "标题", "规格",  "价格",
                                "促销价", "库存", "SKU图", "采集时间"};
  return kNames;
}

const CsvRow& AttributeColumns() {
  static const CsvRow kNames = {"宝贝id", "标题", "属性", "值"};
  return kNames;
}

std::string TableBytes(const CsvRow& columns, const std::vector<CsvRow>& rows) {
  std::string bytes(kCsvByteOrderMark);
  bytes += CsvLine(columns);
  // Taken by value so the guard rewrites a copy, never the caller's rows.
  for (CsvRow cells : rows) {
    for (std::string& cell : cells) cell = FormulaGuarded(std::move(cell));
    bytes += CsvLine(cells);
  }
  return bytes;
}

// The records with an ID, each as many cells as the columns, unguarded.
std::vector<CsvRow> TableRows(const CsvRow& columns, std::string_view bytes) {
  std::vector<CsvRow> rows;
  for (CsvRow& cells : ParseCsv(CsvFileText(bytes))) {
    // A record whose first cell equals the first column name is a header line and is skipped
    // wherever it appears.
    if (cells.empty() || cells[0] == columns[0]) continue;
    // Pads short records with empty cells and cuts long ones, so every column index is valid: a
    // four-cell record read as an option row gets empty stock, picture and time.
    cells.resize(columns.size());
    for (std::string& cell : cells) cell = FormulaUnguarded(std::move(cell));
    // Tested after unguarding, so a record whose ID cell ends up empty is dropped.
    if (!cells[0].empty()) rows.push_back(std::move(cells));
  }
  return rows;
}

}  // namespace

Text OptionTableName() { return Utf8ToGbk("商品规格.csv"); }
Text AttributeTableName() { return Utf8ToGbk("商品属性.csv"); }

std::string OptionTableBytes(const std::vector<OptionRow>& rows) {
  std::vector<CsvRow> cells;
  for (const OptionRow& row : rows) {
    cells.push_back({row.id, row.title, row.names, row.price, row.promotionPrice, row.stock,
                     row.picture, row.time});
  }
  return TableBytes(OptionColumns(), cells);
}

std::string AttributeTableBytes(const std::vector<AttributeRow>& rows) {
  std::vector<CsvRow> cells;
  for (const AttributeRow& row : rows) cells.push_back({row.id, row.title, row.name, row.value});
  return TableBytes(AttributeColumns(), cells);
}

std::vector<OptionRow> ReadOptionTable(std::string_view bytes) {
  std::vector<OptionRow> rows;
  for (CsvRow& c : TableRows(OptionColumns(), bytes)) {
    rows.push_back({c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]});
  }
  return rows;
}

std::vector<AttributeRow> ReadAttributeTable(std::string_view bytes) {
  std::vector<AttributeRow> rows;
  for (CsvRow& c : TableRows(AttributeColumns(), bytes)) rows.push_back({c[0], c[1], c[2], c[3]});
  return rows;
}

}  // namespace tessaly
