/*
 * Tests the CSV tables of options and attributes. OptionTableBytes and AttributeTableBytes write a
 * byte-order mark, a header, CRLF lines and quoted cells. ReadOptionTable and ReadAttributeTable
 * read them back, also from GBK and without the mark. MergeListingRows replaces the rows of given
 * products, and OverviewPage folds each product's rows into an escaped HTML page.
 */
#include "collect/listing_tables.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/gbk.h"
#include "collect/csv_table.h"
#include "collect/overview_page.h"

namespace tessaly::testing {
namespace {

// Fixed title, stock 120 and collection time, so merged rows compare only by id, names and price.
OptionRow Option(const std::string& id, const std::string& names, const std::string& price) {
  return {id, "卫衣", names, price, "", "120", "", "2026-12-13 10:00:00"};
}

AttributeRow Attribute(const std::string& id, const std::string& name, const std::string& value) {
  return {id, "卫衣", name, value};
}

TEST(ListingTablesTest, BothTablesOpenInASpreadsheetAndReadBackAsTheyWere) {
  // Quotes, commas and line breaks in values; cells a spreadsheet would run.
  const std::vector<OptionRow> options = {
      {"111111111111", "韩版/宽松 \"卫衣\", 加绒", "红色 / XL", "18.00", "16.50", "120", "红色.jpg",
       "2026-12-13 10:00:00"},
      {"111111111111", "=HYPERLINK(\"x\")", "-1 / +2", "@3", "", "0", "", "2026-12-13 10:00:00"},
  };
  const std::vector<AttributeRow> attributes = {
      Attribute("111111111111", "材质", "棉\r\n涤纶"),
      Attribute("111111111111", "=cmd|' /C calc'!A0", "'=already"),
  };
  const std::string optionBytes = OptionTableBytes(options);
  const std::string attributeBytes = AttributeTableBytes(attributes);

  // The title holds a comma and quotes, so it is quoted and its quotes are doubled.
  EXPECT_TRUE(optionBytes.starts_with(
      "\xEF\xBB\xBF宝贝id,标题,规格,价格,促销价,库存,SKU图,采集时间\r\n"
      "111111111111,\"韩版/宽松 \"\"卫衣\"\", 加绒\",红色 / XL,18.00,16.50,120,红色.jpg,"
      "2026-12-13 10:00:00\r\n"));
  EXPECT_TRUE(attributeBytes.starts_with("\xEF\xBB\xBF宝贝id,标题,属性,值\r\n"));
  // A CRLF inside a value stays inside one quoted cell.
  EXPECT_NE(attributeBytes.find("\"棉\r\n涤纶\""), std::string::npos);
  // After the three mark bytes, no cell starts with "=", "+", "-" or "@", though rows hold
  // "=HYPERLINK", "-1 / +2", "@3" and "=cmd". The readers below still return the rows unchanged.
  for (const std::string* bytes : {&optionBytes, &attributeBytes}) {
    for (const CsvRow& cells : ParseCsv(bytes->substr(3))) {
      for (const std::string& cell : cells) {
        EXPECT_TRUE(cell.empty() || std::string("=+-@").find(cell.front()) == std::string::npos)
            << cell;
      }
    }
  }
  EXPECT_EQ(ReadOptionTable(optionBytes), options);
  EXPECT_EQ(ReadAttributeTable(attributeBytes), attributes);
  // Saved back by a spreadsheet in the system's code page, or without the mark.
  EXPECT_EQ(ReadOptionTable(Utf8ToGbk(optionBytes.substr(3))), options);
  EXPECT_EQ(ReadAttributeTable(attributeBytes.substr(3)), attributes);
}

TEST(ListingTablesTest, RowsWithoutAnIdAndMissingCellsAreBorneWith) {
  // The row with an empty id is dropped, and cells the header lacks are read as empty.
  EXPECT_EQ(ReadOptionTable("宝贝id,标题\r\n,x,y\r\n222,碗\r\n"),
            (std::vector<OptionRow>{{"222", "碗", "", "", "", "", "", ""}}));
  EXPECT_EQ(ReadAttributeTable(""), std::vector<AttributeRow>{});
}

// A product collected again has its rows replaced as a whole, also by none; the
// others keep theirs, in their order.
TEST(ListingTablesTest, AProductsRowsAreReplacedAsAWhole) {
  const std::vector<OptionRow> earlier = {Option("1", "红", "1"), Option("2", "红", "2"),
                                          Option("1", "蓝", "1"), Option("3", "红", "3")};
  // Ids 1 and 3 are replaced: 3 gets no new rows and vanishes, 2 keeps its place, and the new row
  // for 1 comes last.
  const std::vector<OptionRow> merged =
      MergeListingRows(earlier, {"1", "3"}, {Option("1", "绿", "9")});
  EXPECT_EQ(merged, (std::vector<OptionRow>{Option("2", "红", "2"), Option("1", "绿", "9")}));
}

TEST(ListingTablesTest, TheOverviewPageFoldsEachProductsOptionsAndAttributes) {
  ProductListRow row;
  row.id = "111111111111";
  row.title = "卫衣";
  row.state = "完整";
  ProductListRow other = row;
  other.id = "222222222222";
  const auto none = [](const std::string&) { return std::vector<std::string>{}; };

  const std::string page =
      OverviewPage({row, other}, none,
                   {Option("111111111111", "红<b>色 / XL", "18.00"),
                    Option("111111111111", "蓝色 / XL", "19.00")},
                   {Attribute("111111111111", "材质", "<script>alert(1)</script>")});

  // Option names and attribute values are HTML-escaped, so no raw tag survives.
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<b>色"), std::string::npos);
  EXPECT_NE(page.find("<details><summary>规格 2 · 属性 1</summary>"), std::string::npos);
  EXPECT_NE(page.find("<td>红&lt;b&gt;色 / XL</td><td class=\"number\">18.00</td>"),
            std::string::npos);
  EXPECT_NE(page.find("<li><b>材质</b>：&lt;script&gt;"), std::string::npos);
  // Only the product that has them gets a table.
  EXPECT_EQ(page.find("<details>"), page.rfind("<details>"));
}

}  // namespace
}  // namespace tessaly::testing
