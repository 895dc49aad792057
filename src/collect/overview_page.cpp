/*
 * Builds the static HTML overview of a category folder. OverviewPage groups option and attribute
 * rows by product ID, orders the list rows newest first, and appends one card per product. AddCard
 * gets the card's picture names from filesIn and passes the product's table rows to AddListing.
 * Every text taken from the list or tables goes through HtmlEscaped before it enters the page.
 * Every file path goes through PathAddress first and then HtmlEscaped.
 */
#include "collect/overview_page.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "base/gbk.h"
#include "collect/picture_folders.h"

namespace tessaly {
namespace {

// Joined under each row's folder, both to ask filesIn for the picture names and to build the
// pictures' paths.
constexpr const char* kMainFolder = PictureFolderName(PictureFolder::kMain);
constexpr const char* kSkuFolder = PictureFolderName(PictureFolder::kSku);

// Fixed boxes: the page lays out at once, and a picture of any size costs the same room.
constexpr char kStyle[] = R"(
body{margin:0;font:14px/1.5 "Microsoft YaHei","PingFang SC","Noto Sans CJK SC",sans-serif;background:#f3f4f6;color:#1f2937}
header{padding:16px 24px;background:#0f766e;color:#fff}
header h1{margin:0;font-size:22px}
header p{margin:4px 0 0}
main{display:grid;grid-template-columns:repeat(auto-fill,minmax(300px,1fr));gap:16px;padding:16px 24px}
.card{background:#fff;border:1px solid #d1d5db;border-radius:8px;padding:12px;display:flex;flex-direction:column;gap:8px}
.card.incomplete{border:2px solid #dc2626;background:#fef2f2}
.main img,.main .none{display:block;width:276px;height:276px;object-fit:contain;background:#f9fafb;margin:0 auto}
.main .none{display:flex;align-items:center;justify-content:center;color:#9ca3af}
.thumbs{display:flex;flex-wrap:wrap;gap:4px}
.thumbs img{width:56px;height:56px;object-fit:cover;border:1px solid #e5e7eb;background:#f9fafb}
.skus{display:flex;flex-wrap:wrap;gap:6px}
.skus figure{margin:0;width:64px}
.skus img{width:64px;height:64px;object-fit:cover;border:1px solid #e5e7eb;background:#f9fafb}
.skus figcaption{font-size:12px;overflow:hidden;text-overflow:ellipsis;white-space:nowrap}
h2{margin:0;font-size:15px;word-break:break-all}
dl{display:grid;grid-template-columns:auto 1fr;gap:0 8px;margin:0}
dt{color:#6b7280}dd{margin:0;word-break:break-all}
.state{font-weight:bold;color:#047857}
.incomplete .state{color:#dc2626}
.meta{color:#6b7280;font-size:12px}
details{border-top:1px solid #e5e7eb;padding-top:6px}
summary{cursor:pointer;color:#0f766e}
details table{border-collapse:collapse;width:100%;margin:6px 0;font-size:13px}
details th,details td{border:1px solid #e5e7eb;padding:2px 6px;text-align:left;word-break:break-all}
details th{background:#f9fafb;color:#6b7280;font-weight:normal}
details td.number{text-align:right;white-space:nowrap}
.attributes{margin:6px 0;padding-left:18px;font-size:13px}
.attributes b{font-weight:normal;color:#6b7280}
)";

// A product's rows in the tables beside the list.
struct Listing {
  // Pointers into the vectors passed to OverviewPage, valid only for the length of that call.
  std::vector<const OptionRow*> options;
  std::vector<const AttributeRow*> attributes;
};

// The characters PathAddress passes through unencoded; every other byte, including each byte of a
// multibyte UTF-8 character, is escaped.
bool IsUnreserved(unsigned char c) {
  return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool IsWebAddress(const std::string& address) {
  return address.starts_with("https://") || address.starts_with("http://");
}

// An empty folder means the category folder itself, so the result stays relative with no leading
// slash.
std::string Join(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

// "1.jpg" before "2.jpg" before "10.jpg", as the run numbers them.
bool NumberedBefore(const std::string& a, const std::string& b) {
  // Reads the leading digits as a number. A name with no leading digits, or with more than nine,
  // gets -1 and sorts before every numbered name; the nine-digit limit keeps std::stol within
  // range. Example: "10.jpg" gives 10 and "2.jpg" gives 2, so 2 comes first, where string order
  // would put "10.jpg" first.
  const auto number = [](const std::string& name) {
    std::size_t digits = 0;
    while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits]))) {
      ++digits;
    }
    return digits == 0 || digits > 9 ? -1L : std::stol(name.substr(0, digits));
  };
  const long na = number(a);
  const long nb = number(b);
  if (na != nb) return na < nb;
  // Equal numbers, including two unnumbered names, fall back to byte order, which keeps the
  // comparison a strict weak ordering for std::sort.
  return a < b;
}

// A dot at position 0 is not treated as an extension: ".jpg" stays whole instead of becoming
// empty, while "红色.jpg" gives "红色".
std::string Stem(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string Picture(const std::string& path, const std::string& alt) {
  // The path is percent-encoded and then escaped for the attribute; lazy loading defers each fetch
  // until the picture nears the view.
  return "<img src=\"" + HtmlEscaped(PathAddress(path)) + "\" alt=\"" + HtmlEscaped(alt) +
         "\" loading=\"lazy\">";
}

void AddField(std::string& page, const char* name, const std::string& value) {
  page += "<dt>";
  page += name;
  page += "</dt><dd>" + HtmlEscaped(value) + "</dd>";
}

// Folded, so that a product of seventy options takes no more room than one without.
void AddListing(std::string& page, const Listing& listing) {
  // A product with neither options nor attributes gets no fold at all, not even an empty summary.
  if (listing.options.empty() && listing.attributes.empty()) return;
  page += "<details><summary>规格 " + std::to_string(listing.options.size()) + " · 属性 " +
          std::to_string(listing.attributes.size()) + "</summary>\n";
  if (!listing.options.empty()) {
    page += "<table><tr><th>规格</th><th>价格</th><th>促销价</th><th>库存</th></tr>";
    for (const OptionRow* option : listing.options) {
      page += "<tr><td>" + HtmlEscaped(option->names) + "</td><td class=\"number\">" +
              HtmlEscaped(option->price) + "</td><td class=\"number\">" +
              HtmlEscaped(option->promotionPrice) + "</td><td class=\"number\">" +
              HtmlEscaped(option->stock) + "</td></tr>";
    }
    page += "</table>\n";
  }
  if (!listing.attributes.empty()) {
    page += "<ul class=\"attributes\">";
    for (const AttributeRow* attribute : listing.attributes) {
      page += "<li><b>" + HtmlEscaped(attribute->name) + "</b>：" + HtmlEscaped(attribute->value) +
              "</li>";
    }
    page += "</ul>\n";
  }
  page += "</details>\n";
}

void AddCard(std::string& page, const ProductListRow& row, const FolderFiles& filesIn,
             const Listing& listing) {
  std::vector<std::string> main = filesIn(Join(row.folder, kMainFolder));
  // Main pictures follow their run numbering so the front one is picture 1; SKU pictures are
  // sorted by plain byte order.
  std::sort(main.begin(), main.end(), NumberedBefore);
  std::vector<std::string> skus = filesIn(Join(row.folder, kSkuFolder));
  std::sort(skus.begin(), skus.end());
  const std::string mainFolder = Join(row.folder, kMainFolder);
  const std::string skuFolder = Join(row.folder, kSkuFolder);

  page += row.Complete() ? "<article class=\"card\">\n" : "<article class=\"card incomplete\">\n";
  page += "<div class=\"main\">";
  // The placeholder has the same fixed box as a picture, so every card keeps the same height.
  if (main.empty()) {
    page += "<div class=\"none\">没有主图</div>";
  } else {
    // The first picture is shown large and links to the file itself; the rest become thumbnails
    // whose alt text numbers them from 2.
    const std::string first = Join(mainFolder, main.front());
    page +=
        "<a href=\"" + HtmlEscaped(PathAddress(first)) + "\">" + Picture(first, "主图 1") + "</a>";
  }
  page += "</div>\n";
  if (main.size() > 1) {
    page += "<div class=\"thumbs\">";
    for (std::size_t i = 1; i < main.size(); ++i) {
      page += Picture(Join(mainFolder, main[i]), "主图 " + std::to_string(i + 1));
    }
    page += "</div>\n";
  }
  if (!skus.empty()) {
    page += "<div class=\"skus\">";
    for (const std::string& name : skus) {
      page += "<figure>" + Picture(Join(skuFolder, name), Stem(name)) + "<figcaption title=\"" +
              HtmlEscaped(Stem(name)) + "\">" + HtmlEscaped(Stem(name)) + "</figcaption></figure>";
    }
    page += "</div>\n";
  }
  // Escaped once here and used by both heading forms below.
  const std::string title = HtmlEscaped(row.title.empty() ? "（没有标题）" : row.title);
  // A list edited by hand may hold anything in its link column: only a web address
  // becomes a link, so the page never runs what a cell says.
  if (IsWebAddress(row.link)) {
    page += "<h2><a href=\"" + HtmlEscaped(row.link) + "\">" + title + "</a></h2>\n";
  } else {
    page += "<h2>" + title + "</h2>\n";
  }
  page += "<dl>";
  AddField(page, "价格", row.price);
  AddField(page, "货号", row.itemNumber);
  AddField(page, "宝贝id", row.id);
  page += "</dl>\n";
  AddListing(page, listing);
  page += "<p class=\"state\">" + HtmlEscaped(row.state) + "</p>\n";
  // The trailing slash links to the folder itself; an empty folder becomes ".", the category
  // folder holding this page.
  page += "<p class=\"meta\"><a href=\"" +
          HtmlEscaped(PathAddress(row.folder.empty() ? "." : row.folder)) +
          "/\">打开文件夹</a> · " + HtmlEscaped(row.time) + "</p>\n";
  page += "</article>\n";
}

}  // namespace

Text OverviewPageName() { return Utf8ToGbk("商品一览.html"); }

// Works byte by byte, so each byte of a multibyte UTF-8 character is escaped separately, and "/"
// is kept so that folder levels survive. Example: "a b.jpg" becomes "a%20b.jpg".
std::string PathAddress(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string address;
  for (char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsUnreserved(byte) || c == '/') {
      address += c;
    } else {
      address += '%';
      // High nibble first, then low, in upper-case hex: the space byte 0x20 becomes "%", "2", "0".
      address += kHex[byte >> 4];
      address += kHex[byte & 0x0F];
    }
  }
  return address;
}

std::string HtmlEscaped(const std::string& text) {
  std::string escaped;
  // The input's size is the least the result can be, because each character yields at least one;
  // every character other than the five is copied unchanged, so UTF-8 text passes through as is.
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
        break;
    }
  }
  return escaped;
}

std::string OverviewPage(const std::vector<ProductListRow>& rows, const FolderFiles& filesIn,
                         const std::vector<OptionRow>& options,
                         const std::vector<AttributeRow>& attributes) {
  // A std::map keyed by ID groups the rows, and each product keeps its rows in table order. An ID
  // with no row in the list is collected but never looked up.
  std::map<std::string, Listing> listings;
  for (const OptionRow& option : options) listings[option.id].options.push_back(&option);
  for (const AttributeRow& attribute : attributes) {
    listings[attribute.id].attributes.push_back(&attribute);
  }
  // A shared empty listing for products with no table rows, so AddCard always receives a
  // reference.
  static const Listing kNone;
  // Newest first; of two with the same time, the later in the list.
  std::vector<const ProductListRow*> order;
  for (const ProductListRow& row : rows) order.push_back(&row);
  // The reversal is what puts the later of two equal times first, because stable_sort keeps the
  // reversed order among equal keys. Times are compared as plain strings.
  std::reverse(order.begin(), order.end());
  std::stable_sort(
      order.begin(), order.end(),
      [](const ProductListRow* a, const ProductListRow* b) { return a->time > b->time; });
  // Counted over all rows; the complete count is the total minus this one, so the header's two
  // counts always add up to the total.
  const auto incomplete = std::count_if(rows.begin(), rows.end(),
                                        [](const ProductListRow& row) { return !row.Complete(); });

  std::string page =
      "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>商品一览</title>\n<style>";
  page += kStyle;
  page += "</style>\n</head>\n<body>\n<header><h1>商品一览</h1><p>共 " +
          std::to_string(rows.size()) + " 个宝贝，" + std::to_string(rows.size() - incomplete) +
          " 个完整，" + std::to_string(incomplete) +
          " 个不完整（红框）。最新采集的在前；表格见同一文件夹的 商品清单.csv、商品规格.csv 和 "
          "商品属性.csv。</p></header>\n<main>\n";
  for (const ProductListRow* row : order) {
    const auto listing = listings.find(row->id);
    AddCard(page, *row, filesIn, listing == listings.end() ? kNone : listing->second);
  }
  page += "</main>\n</body>\n</html>\n";
  return page;
}

}  // namespace tessaly
