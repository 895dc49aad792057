/*
 * Checks that product rows survive being written and read back. CsvLine and ParseCsv quote and
 * read single cells. ProductListBytes writes rows after a header and a three-byte prefix, and
 * ReadProductList reads them back, including twelve-column lists and lists converted to GBK.
 * MergeProductRows joins listed rows with new ones by id. OverviewPage turns rows, plus a callback
 * that lists a folder's files, into an HTML page, and PathAddress and HtmlEscaped keep paths and
 * texts from breaking that page. Every test builds its rows through Row, so only the fields under
 * test differ from one row to the next.
 */
#include "collect/product_list.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/gbk.h"
#include "collect/csv_table.h"
#include "collect/overview_page.h"

namespace tessaly::testing {
namespace {

// Fills every column, so a read-back comparison covers all fifteen fields. The link is derived
// from the id, and the folder is a copy of the title, so a title chosen here is also the folder
// name that OverviewPage passes to its file callback.
ProductListRow Row(std::string id, std::string title, std::string state = "完整") {
  ProductListRow row;
  row.id = std::move(id);
  row.link = "https://detail.1688.com/offer/" + row.id + ".html";
  row.title = std::move(title);
  row.itemNumber = "A-1";
  row.price = "3.80-8.20";
  row.folder = row.title;
  row.mainPictures = 5;
  row.skuPictures = 2;
  row.descriptionPictures = 12;
  row.videos = 1;
  row.state = std::move(state);
  row.time = "2026-12-13 10:00:00";
  row.beginAmount = "2";
  row.priceTiers = "2件起 5.00；100件起 4.80";
  row.category = "杯子";
  return row;
}

// Each cell is written followed by a plain "x" cell. Quotes appear only around a comma, a quote,
// CR, LF or a leading or trailing space, and a quote inside is doubled: say "hi" becomes "say
// ""hi""" in quotes. Every record ends in CRLF.
TEST(CsvTableTest, CellsAreQuotedOnlyWhereASpreadsheetWouldMisreadThem) {
  struct Case {
    std::string cell;
    std::string written;
  };
  for (const Case& c : {
           Case{"plain 中文", "plain 中文"},
           Case{"", ""},
           Case{"a,b", "\"a,b\""},
           Case{"say \"hi\"", "\"say \"\"hi\"\"\""},
           Case{"two\r\nlines", "\"two\r\nlines\""},
           Case{"lf\nonly", "\"lf\nonly\""},
           Case{" padded ", "\" padded \""},
       }) {
    SCOPED_TRACE(c.cell);
    EXPECT_EQ(CsvLine({c.cell, "x"}), c.written + ",x\r\n");
    // Read back by the same rules, the cell is what it was.
    EXPECT_EQ(ParseCsv(CsvLine({c.cell, "x"})), (std::vector<CsvRow>{{c.cell, "x"}}));
  }
}

// A record ends at CRLF, a lone LF or a lone CR. A blank line yields no row, and a trailing comma
// yields an empty last cell: "g," reads as g and "". A quote left open runs to the end of the
// input and keeps the CRLF it took in. Empty input gives no rows.
TEST(CsvTableTest, RecordsEndInAnyLineBreakAndAnOpenQuoteLosesNothing) {
  EXPECT_EQ(ParseCsv("a,b\r\nc,d\ne,f\rg,\n\n"),
            (std::vector<CsvRow>{{"a", "b"}, {"c", "d"}, {"e", "f"}, {"g", ""}}));
  EXPECT_EQ(ParseCsv("a,\"open\r\nrest"), (std::vector<CsvRow>{{"a", "open\r\nrest"}}));
  EXPECT_EQ(ParseCsv(""), std::vector<CsvRow>{});
}

// The header names all fifteen columns right after the three-byte prefix. A title holding a comma,
// quotes and a CRLF comes back whole, and the second row, with nothing to quote, is written
// verbatim as the last record.
TEST(ProductListTest, TheFileOpensInASpreadsheetWithItsChineseAndRowsIntact) {
  const std::vector<ProductListRow> rows = {Row("111111111111", "杯子, \"大号\"\r\n新款"),
                                            Row("222222222222", "碗", "不完整：图片失败 2")};
  const std::string bytes = ProductListBytes(rows);

  EXPECT_TRUE(bytes.starts_with(
      "\xEF\xBB\xBF"
      "宝贝id,宝贝链接,标题,货号,价格,文件夹,主图,SKU图,详情图,主图视频,状态,采集时间,"
      "起批量,价格档,类目\r\n"));
  EXPECT_TRUE(bytes.ends_with(
      "222222222222,https://detail.1688.com/offer/222222222222.html,碗,A-1,3.80-8.20,碗,5,2,12,1,"
      "不完整：图片失败 2,2026-12-13 10:00:00,2,2件起 5.00；100件起 4.80,杯子\r\n"));
  EXPECT_EQ(ReadProductList(bytes), rows);
}

// A list an earlier version wrote has no columns past 采集时间: its rows are read,
// and written back with the columns this version adds, empty.
TEST(ProductListTest, AListOfAnEarlierVersionIsReadAndExtended) {
  // Only twelve columns, ending at the collection time, so the last three cells are missing rather
  // than empty.
  const std::string earlier =
      "\xEF\xBB\xBF"
      "宝贝id,宝贝链接,标题,货号,价格,文件夹,主图,SKU图,详情图,主图视频,状态,采集时间\r\n"
      "111111111111,https://detail.1688.com/offer/111111111111.html,杯子,A-1,3.80,杯子,5,2,12,1,"
      "完整,2026-12-01 10:00:00\r\n";
  const std::vector<ProductListRow> rows = ReadProductList(earlier);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].title, "杯子");
  EXPECT_EQ(rows[0].time, "2026-12-01 10:00:00");
  // Concatenating the three added fields checks in one assertion that each of them is empty.
  EXPECT_EQ(rows[0].beginAmount + rows[0].priceTiers + rows[0].category, "");
  const std::vector<ProductListRow> merged = MergeProductRows(rows, {Row("222222222222", "碗")});
  const std::string bytes = ProductListBytes(merged);
  // Written back, the row read from the short list gains one empty cell per added column, that is,
  // three commas before its CRLF.
  EXPECT_NE(bytes.find(",完整,2026-12-01 10:00:00,,,\r\n"), std::string::npos);
  EXPECT_EQ(ReadProductList(bytes), merged);
}

// Titles come from the marketplace: a cell a spreadsheet would run is never a formula.
TEST(ProductListTest, ACellThatWouldRunAsAFormulaIsGuardedAndReadBackAsItWas) {
  // Each text begins with a character a spreadsheet could run, or with an apostrophe already. The
  // apostrophe cases must come back unchanged too, so reading cannot drop every leading
  // apostrophe.
  for (const std::string& text :
       {std::string("=HYPERLINK(\"http://x\",\"点\")"), std::string("+86 123"), std::string("-2+3"),
        std::string("@SUM(A1)"), std::string("'=already quoted"), std::string("\t=1+1"),
        std::string("\r=cmd|' /C calc'!A0"), std::string("'\t'")}) {
    SCOPED_TRACE(text);
    ProductListRow row = Row("333333333333", text);
    row.itemNumber = text;
    row.category = text;
    const std::string bytes = ProductListBytes({row});
    // substr(3) drops the prefix, leaving the header as row 0 and the data as row 1.
    const std::vector<CsvRow> cells = ParseCsv(bytes.substr(3));
    ASSERT_EQ(cells.size(), 2u);
    // Columns 2, 3, 5 and 14 are the title, item number, folder and category; the folder is
    // guarded too because Row copies the title into it.
    for (int column : {2, 3, 5, 14}) {
      const std::string& cell = cells[1][column];
      EXPECT_TRUE(cell.empty() || std::string("=+-@\t\r").find(cell.front()) == std::string::npos)
          << cell;
    }
    EXPECT_EQ(ReadProductList(bytes), std::vector<ProductListRow>{row});
  }
}

// Old rows whose id reappears are dropped, and new rows follow. Among repeated new ids the last
// one wins and takes the place of its last occurrence: id 2 ends as 新二 after 新四, not where 新二（第一次）
// stood.
TEST(ProductListTest, TheLatestRowOfAProductReplacesItsEarlierOne) {
  const std::vector<ProductListRow> merged =
      MergeProductRows({Row("1", "旧一"), Row("2", "旧二"), Row("3", "旧三")},
                       {Row("2", "新二（第一次）"), Row("4", "新四"), Row("2", "新二")});
  std::vector<std::string> titles;
  for (const ProductListRow& row : merged) titles.push_back(row.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"旧一", "旧三", "新四", "新二"}));
}

// Saved back by a spreadsheet in the system's code page, the list is still read.
TEST(ProductListTest, AListSavedBackInTheSystemsCodePageIsReadAsThat) {
  // Both the GBK conversion and the plain UTF-8, each without the prefix, read to the same rows,
  // so the reader tells the encodings apart without the prefix.
  const std::vector<ProductListRow> rows = {Row("111111111111", "杯子")};
  const std::string utf8 = ProductListBytes(rows).substr(3);
  EXPECT_EQ(ReadProductList(Utf8ToGbk(utf8)), rows);
  EXPECT_EQ(ReadProductList(utf8), rows);
}

// Slashes stay as separators, and every other byte outside letters, digits and -._~ is
// percent-encoded, each UTF-8 byte of a Chinese name included. A space, #, % or ? in a folder name
// therefore cannot cut an address short. All five HTML-special characters become entities.
TEST(OverviewPageTest, AddressesAndTextsAreWrittenSoThatNothingBreaksThePage) {
  struct Case {
    std::string path;
    std::string address;
  };
  for (const Case& c :
       {Case{"杯子/主图/1.jpg", "%E6%9D%AF%E5%AD%90/%E4%B8%BB%E5%9B%BE/1.jpg"},
        Case{"a b#c%d?e/x.jpg", "a%20b%23c%25d%3Fe/x.jpg"}, Case{"Az09-._~", "Az09-._~"}}) {
    EXPECT_EQ(PathAddress(c.path), c.address);
  }
  EXPECT_EQ(HtmlEscaped("<b>&\"'"), "&lt;b&gt;&amp;&quot;&#39;");
}

TEST(OverviewPageTest, CardsShowThePicturesFromTheFolderNewestFirst) {
  ProductListRow old = Row("111111111111", "旧<杯>");
  old.time = "2026-12-01 09:00:00";
  old.link = "javascript:alert(1)";  // a list edited by hand
  ProductListRow fresh = Row("222222222222", "新 碗#1", "不完整：图片失败 1");
  fresh.time = "2026-12-13 09:00:00";
  // Answers a listing only for the fresh product's main-picture and option-picture folders,
  // returning the main pictures unsorted. Every other folder is empty, so the old product's card
  // has nothing to show.
  const auto files = [](const std::string& folder) -> std::vector<std::string> {
    if (folder == "新 碗#1/主图") return {"10.jpg", "2.jpg", "1.jpg"};
    if (folder == "新 碗#1/SKU图") return {"红色.jpg"};
    return {};
  };

  const std::string page = OverviewPage({old, fresh}, files);

  // No script tag, raw title or javascript: link reaches the page. The hand-edited link is left
  // out, while the other row's plain link is kept as an anchor.
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("旧<杯>"), std::string::npos);
  EXPECT_NE(page.find("<h2>旧&lt;杯&gt;</h2>"), std::string::npos);
  EXPECT_EQ(page.find("javascript:"), std::string::npos);
  EXPECT_NE(page.find("<a href=\"https://detail.1688.com/offer/222222222222.html\">"),
            std::string::npos);
  // The newer product's card comes first, stands out, and its main pictures are in
  // the run's order, the first one large.
  const std::size_t freshCard = page.find("<article class=\"card incomplete\"");
  const std::size_t oldCard = page.find("<article class=\"card\"");
  ASSERT_NE(freshCard, std::string::npos);
  ASSERT_NE(oldCard, std::string::npos);
  EXPECT_LT(freshCard, oldCard);
  const std::string folder = PathAddress("新 碗#1");
  // Listed as 10, 2, 1, the pictures must appear as 1, 2, 10. Names are therefore compared as
  // numbers, not as text, where 10 would come before 2.
  const std::size_t first = page.find("src=\"" + folder + "/" + PathAddress("主图") + "/1.jpg\"");
  const std::size_t second = page.find("src=\"" + folder + "/" + PathAddress("主图") + "/2.jpg\"");
  const std::size_t tenth = page.find("src=\"" + folder + "/" + PathAddress("主图") + "/10.jpg\"");
  ASSERT_NE(first, std::string::npos);
  EXPECT_LT(first, second);
  EXPECT_LT(second, tenth);
  EXPECT_NE(page.find(PathAddress("SKU图") + "/" + PathAddress("红色.jpg")), std::string::npos);
  // The caption drops the extension and carries the option name in both the title attribute and
  // the text.
  EXPECT_NE(page.find("<figcaption title=\"红色\">红色</figcaption>"), std::string::npos);
  EXPECT_NE(page.find("没有主图"), std::string::npos);  // the older one has none
  // The card also links to the product's folder itself, its address ending in a slash.
  EXPECT_NE(page.find("href=\"" + folder + "/\""), std::string::npos);
}

}  // namespace
}  // namespace tessaly::testing
