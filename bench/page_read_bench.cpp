// Times the reading of one product page into a product, JSON parse included: a page
// of today's layout of about 470 KB around some 80 KB of script data (the largest
// seen on the marketplace), the same in the modules layout, and a classic page of
// the same size. Target: under 10 ms for today's page. And a hostile page of today's
// layout that lists 500,000 distinct gallery addresses (about 40 MB): under 2 s.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "base/gbk.h"
#include "collect/product_page.h"

using namespace tessaly;

namespace {

// Padded adds filler until the GBK page reaches at least this size, so a page ends up no more than
// one filler block above it, unless head and tail alone are already larger.
constexpr std::size_t kPageBytes = 470 * 1024;
// Counted on the UTF-8 text before conversion: SkuData grows its two lists to half of this and
// Attributes grows its list to a quarter.
constexpr std::size_t kDataBytes = 80 * 1024;

// Options, pictures and attributes until the data is about kDataBytes, with the bare
// numeric keys and escapes real data has.
std::string SkuData() {
  std::string values;
  std::string weights;
  // The size is checked before each option is added, so the last option can take the lists a
  // little past half of kDataBytes.
  for (int i = 0; values.size() + weights.size() < kDataBytes / 2; ++i) {
    const std::string n = std::to_string(i);
    if (i > 0) {
      values += ",";
      weights += ",";
    }
    values += "{\"name\":\"\\u7ea2\\u8272" + n +
              "\",\"imageUrl\":\"https://cbu01.alicdn.com/img/ibank/O1CN01sku" + n +
              ".jpg\",\"skuId\":" + std::to_string(5931007583129LL + i) + "}";
    weights += std::to_string(5931007583129LL + i) + ":0.6000";
  }
  return "{\"skuProps\":[{\"prop\":\"颜色\",\"fid\":3216,\"value\":[" + values +
         "]}],\"skuWeight\":{" + weights + "}}";
}

std::string Gallery() {
  std::string list;
  for (int i = 0; i < 12; ++i) {
    list += std::string(i ? "," : "") + "\"https://cbu01.alicdn.com/img/ibank/O1CN01g" +
            std::to_string(i) + ".jpg\"";
  }
  return "[" + list + "]";
}

// One item-number attribute comes first, then numbered ones whose values hold escaped quotes,
// until the list reaches a quarter of kDataBytes.
std::string Attributes() {
  std::string list = "{\"name\":\"货号\",\"value\":\"TS-2024\"}";
  for (int i = 0; list.size() < kDataBytes / 4; ++i) {
    list += ",{\"name\":\"属性" + std::to_string(i) + "\",\"value\":\"值 \\\"引号\\\" " +
            std::to_string(i) + "\"}";
  }
  return "[" + list + "]";
}

// The page in GBK, as the reader gets it, filled up to kPageBytes.
Text Padded(const std::string& head, const std::string& tail) {
  // The filler goes between head and tail, so the script data sits at the very end and a reader
  // must pass the whole padded body to reach it.
  Text page = Utf8ToGbk(head);
  const Text end = Utf8ToGbk(tail);
  const Text filler =
      Utf8ToGbk("<div class=\"od-pc-layout\"><p>精选优质面料，做工细致，透气舒适。</p></div>\n");
  while (page.size() + end.size() < kPageBytes) page += filler;
  return page + end;
}

// The data object is the second argument of a function call assigned to window.context, so the
// reader has to find it inside script text rather than after a plain assignment. Title, gallery,
// price range, description address and SKU model sit under result.data, and the attributes sit
// under global.globalData.
Text CurrentPage() {
  const std::string data =
      "{\"result\":{\"data\":{\"productTitle\":{\"fields\":{\"title\":\"夏季新款纯棉短袖T恤\"}},"
      "\"gallery\":{\"fields\":{\"offerImgList\":" +
      Gallery() +
      "}},\"mainPrice\":{\"fields\":{\"finalPriceModel\":{\"tradeWithoutPromotion\":{"
      "\"offerPriceDisplay\":\"3.80-8.20\"}}}},\"description\":{\"fields\":{\"detailUrl\":"
      "\"https://itemcdn.tmall.com/1688offer/icoss1\"}},\"Root\":{\"fields\":{\"dataJson\":{"
      "\"skuModel\":" +
      SkuData() +
      "}}}},\"global\":{\"globalData\":{\"model\":{\"offerDetail\":{\"featureAttributes\":" +
      Attributes() + "}}}}}}";
  return Padded("<html><head><meta charset=\"gbk\"></head><body>\n",
                "<script>window.context=(function(b,d){return d})(window.contextPath," + data +
                    ");</script></body></html>");
}

// The same content as numbered modules told apart by componentType, with the SKU model under
// globalData, assigned to window.__INIT_DATA.
Text ModulesPage() {
  const std::string data =
      "{\"data\":{\"1\":{\"componentType\":\"@ali/tdmod-od-pc-offer-title\",\"data\":{\"title\":"
      "\"夏季新款纯棉短袖T恤\"}},\"2\":{\"componentType\":\"@ali/tdmod-pc-od-main-pic\",\"data\":{"
      "\"offerImgList\":" +
      Gallery() +
      "}},\"3\":{\"componentType\":\"@ali/tdmod-od-pc-attribute-new\",\"data\":" + Attributes() +
      "}},\"globalData\":{\"skuModel\":" + SkuData() + "}}";
  return Padded("<html><head><meta charset=\"gbk\"></head><body>\n",
                "<script>window.__INIT_DATA=" + data + ";</script></body></html>");
}

// Title, price, item number, pictures and description address are in meta tags, plain text, img
// tags and a data-tfs-url attribute; only the SKU data is a script variable, at the end.
Text ClassicPage() {
  std::string head =
      "<html><head><meta property=\"og:title\" content=\"夏季新款纯棉短袖T恤\"/>"
      "<meta property=\"og:product:price\" content=\"9.90\"/></head><body>"
      "<div>货号:TS-2024，品牌:其他</div><ul>";
  for (int i = 0; i < 12; ++i) {
    head += "<li class=\"tab-trigger\"><img src=\"https://cbu01.alicdn.com/img/ibank/2019/1_" +
            std::to_string(i) + ".400x400.jpg\"/></li>";
  }
  head += "</ul><a hidefocus=\"true\">next</a><div data-tfs-url=\"https://itemcdn.1688.com/d\">";
  return Padded(head, "</div><script>var d={\"sku\":" + SkuData() + "};</script></body></html>");
}

// Today's layout with `count` distinct gallery addresses and nothing else.
Text HostileGalleryPage(int count) {
  std::string list;
  // Each entry is well under 80 bytes, so this reserve avoids reallocation while the entries are
  // appended. This page does not go through Padded.
  list.reserve(static_cast<std::size_t>(count) * 80);
  for (int i = 0; i < count; ++i) {
    list += std::string(i ? "," : "") + "\"https://cbu01.alicdn.com/img/ibank/O1CN01hostile" +
            std::to_string(i) + ".jpg\"";
  }
  return "<html><body><script>window.context=(function(b,d){return d})(window.contextPath,"
         "{\"result\":{\"data\":{\"productTitle\":{\"fields\":{\"title\":\"x\"}},"
         "\"gallery\":{\"fields\":{\"offerImgList\":[" +
         list + "]}}}}});</script></body></html>";
}

// Median of the runs, in milliseconds.
double MedianMs(const Text& page, int runs, std::size_t& gallery) {
  // Sorting the times and taking the middle index gives the median: index 20 of 41 runs, or index
  // 1 of 3. runs must be at least one.
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    const auto begin = std::chrono::steady_clock::now();
    const ProductPage product = ReadProductPage(page);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - begin;
    times.push_back(took.count());
    // Overwritten on each run, so the caller gets the last run's gallery addresses plus SKU
    // options, which main prints as the pictures column.
    gallery = product.gallery.size() + product.skus.size();
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  struct Row {
    const char* name;
    Text page;
  };
  const Row rows[] = {
      {"current", CurrentPage()}, {"modules", ModulesPage()}, {"classic", ClassicPage()}};
  std::printf("%-34s %10s %10s %10s\n", "ReadProductPage", "page KB", "median ms", "pictures");
  for (const Row& row : rows) {
    std::size_t pictures = 0;
    const double ms = MedianMs(row.page, 41, pictures);
    // Only the row named current is checked against the 10 ms target; the other rows print no
    // verdict.
    std::printf("%-34s %10zu %10.2f %10zu%s\n", row.name, row.page.size() / 1024, ms, pictures,
                std::string(row.name) == "current"
                    ? (ms < 10 ? "   (target < 10 ms: met)" : "   (target < 10 ms: NOT met)")
                    : "");
  }
  // Only three runs for this much larger page, so the median is the middle one of the three.
  const Text hostile = HostileGalleryPage(500000);
  std::size_t pictures = 0;
  const double ms = MedianMs(hostile, 3, pictures);
  std::printf("%-34s %10zu %10.2f %10zu%s\n", "current, 500,000 gallery addresses",
              hostile.size() / 1024, ms, pictures,
              ms < 2000 ? "   (target < 2 s: met)" : "   (target < 2 s: NOT met)");
  return 0;
}
