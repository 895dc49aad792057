/*
 * Checks that ReadProductPage recognises the current, modules, phone and classic page layouts, and
 * falls back to the classic layout on data it cannot parse. It then checks that MeetsWall and
 * WallOf tell product pages from checks, login forms and refusals. Builder functions write each
 * page in UTF-8, and the page is converted to GBK before it is read. Read converts the results
 * back so that failures print readable text. Shared picture addresses and option lists let the
 * gallery, option files, description and video be compared as plain strings.
 */
#include "collect/product_page.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/gbk.h"
#include "collect/wall_check.h"

namespace tessaly {
namespace {

// What a reader gave, in UTF-8, for readable failures.
struct Expected {
  // Left at the classic layout, which is what the unparseable pages expect.
  PageLayout layout = PageLayout::kClassic;
  std::string title;
  std::string itemNumber;
  std::string price;
  std::vector<std::string> gallery;
  std::vector<std::string> skus;  // "address → file name"
  std::string description;
  std::string video;
};

// ReadProductPage takes GBK Text, so the page is converted before reading and every field
// converted back. Each option picture is joined into one string, so a single comparison checks
// both its address and its file name.
Expected Read(const std::string& utf8Page) {
  const ProductPage page = ReadProductPage(Utf8ToGbk(utf8Page));
  Expected read;
  read.layout = page.layout;
  read.title = GbkToUtf8(page.title);
  read.itemNumber = GbkToUtf8(page.itemNumber);
  read.price = GbkToUtf8(page.price);
  for (const Text& address : page.gallery) read.gallery.push_back(GbkToUtf8(address));
  for (const SkuPicture& sku : page.skus) {
    read.skus.push_back(GbkToUtf8(sku.address) + " → " + GbkToUtf8(sku.fileName));
  }
  read.description = GbkToUtf8(page.descriptionAddress);
  read.video = GbkToUtf8(page.videoAddress);
  return read;
}

// Layouts are compared by name through PageLayoutName, so a mismatch prints names. Each field has
// its own expectation, so one wrong field does not hide the others.
void ExpectRead(const std::string& name, const std::string& page, const Expected& expected) {
  SCOPED_TRACE(name);
  const Expected read = Read(page);
  EXPECT_STREQ(PageLayoutName(read.layout), PageLayoutName(expected.layout));
  EXPECT_EQ(read.title, expected.title);
  EXPECT_EQ(read.itemNumber, expected.itemNumber);
  EXPECT_EQ(read.price, expected.price);
  EXPECT_EQ(read.gallery, expected.gallery);
  EXPECT_EQ(read.skus, expected.skus);
  EXPECT_EQ(read.description, expected.description);
  EXPECT_EQ(read.video, expected.video);
}

// A page of today's layout around its data: R is result.data, G the offer detail.
std::string CurrentPage(const std::string& r, const std::string& g = "{}") {
  // The data object is the second argument of an immediately called function, not a plain
  // assignment. Result.data sits beside global.globalData.model.offerDetail, which holds g.
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>x</title></head><body>\n"
         "<script>window.contextPath='/offer';\n"
         "window.context=(function(b,d){var c=d||{};if(b){c.path=b}return c})"
         "(window.contextPath,{\"result\":{\"data\":" +
         r + ",\"global\":{\"globalData\":{\"model\":{\"offerDetail\":" + g +
         "}}}},\"success\":true});\n</script>\n</body></html>\n";
}

// Places the modules under data and global under globalData in window.__INIT_DATA. The modules may
// be an object keyed by id or a JSON array.
std::string ModulesPage(const std::string& modules, const std::string& global = "{}") {
  return "<html><head><meta charset=\"utf-8\"></head><body><script>\n"
         "window.__INIT_DATA = {\"data\":" +
         modules + ",\"globalData\":" + global + "};\n</script></body></html>";
}

// Adds the component-type prefix the reader matches. It is used bare for the array form of the
// modules list.
std::string ModuleValue(const std::string& name, const std::string& data) {
  return "{\"componentType\":\"@ali/tdmod-" + name + "\",\"data\":" + data + "}";
}

// Keyed by an id, as the pages key them.
std::string Module(const std::string& name, const std::string& data) {
  // A static counter gives every module a new key, increasing across all tests, so no two keys
  // repeat within a page.
  static long long id = 1081181309000;
  // Appended piece by piece: GCC 12 takes a literal + temporary here for an
  // overlapping copy (-Wrestrict).
  std::string module = "\"";
  module += std::to_string(++id);
  module += "\":";
  module += ModuleValue(name, data);
  return module;
}

// Fixed addresses let expectations name exact gallery entries. kPic1 and kPic2 play main pictures,
// kRed and kBlack option pictures.
constexpr char kPic1[] = "https://cbu01.alicdn.com/img/ibank/O1CN01a.jpg";
constexpr char kPic2[] = "https://cbu01.alicdn.com/img/ibank/O1CN01b.jpg";
constexpr char kRed[] = "https://cbu01.alicdn.com/img/ibank/red.jpg";
constexpr char kBlack[] = "https://cbu01.alicdn.com/img/ibank/black.jpg";
constexpr char kDoc[] = "https://itemcdn.tmall.com/1688offer/icoss123";
constexpr char kVideo[] = "https://cloud.video.taobao.com/play/u/1/p/1/e/6/t/1/123.mp4";

// Options as the pages list them: a first list without pictures, then colours, one
// of them without a picture and one named with a slash.
const std::string kSkuProps =
    std::string("[{\"prop\":\"尺码\",\"value\":[{\"name\":\"S\"},{\"name\":\"M\"}]},") +
    "{\"prop\":\"颜色\",\"fid\":3216,\"value\":[{\"name\":\"红色\",\"imageUrl\":\"" + kRed +
    "\"},{\"name\":\"米白\"},{\"name\":\"黑/白（加厚）\",\"imageUrl\":\"//cbu01.alicdn.com/img/"
    "ibank/black.jpg\"}]}]";
// Only options with a picture get a file, so the size list and 米白 give none. The slash in 黑/白（加厚）
// becomes an underscore, and the address starting with // comes back completed to https.
const std::vector<std::string> kSkuFiles = {std::string(kRed) + " → 红色.jpg",
                                            std::string(kBlack) + " → 黑_白（加厚）.jpg"};

TEST(ProductPageTest, CurrentLayout) {
  const std::string full =
      std::string("{\"productTitle\":{\"fields\":{\"title\":\"\\u590f\\u5b63新款 T恤\"}},") +
      "\"gallery\":{\"fields\":{\"subject\":\"别的标题\",\"offerImgList\":[\"" + kPic1 +
      "\",\"//cbu01.alicdn.com/img/ibank/O1CN01b.jpg\",\"" + kPic1 +
      "\"],\"video\":{\"videoUrl\":\"" + kVideo + "\"}}}," +
      "\"mainPrice\":{\"fields\":{\"finalPriceModel\":{\"tradeWithoutPromotion\":{"
      "\"offerPriceDisplay\":\"3.80-8.20\"}},\"priceModel\":{\"currentPrices\":[{\"price\":\"1."
      "00\"}]}}}," +
      "\"description\":{\"fields\":{\"detailUrl\":\"" + kDoc + "\"}}," +
      "\"Root\":{\"fields\":{\"dataJson\":{\"skuModel\":{\"skuProps\":" + kSkuProps +
      ",\"skuWeight\":{5931007583129:0.6000,5931007583130:0.5}}}}}}";
  // The item number comes from the first attribute named exactly 货号: the name with a trailing
  // space and the later duplicate are passed over. The detailUrl in result.data outranks the
  // offer's own.
  const std::string g =
      "{\"featureAttributes\":[{\"name\":\"品牌\",\"value\":\"其他\"},{\"name\":\"货号 \","
      "\"value\":\"no\"},{\"name\":\"货号\",\"value\":\"TS-2024\"},{\"name\":\"货号\","
      "\"value\":\"second\"}],\"detailUrl\":\"https://other.example/doc\"}";
  ExpectRead("every field where it belongs", CurrentPage(full, g),
             {PageLayout::kCurrent,
              "夏季新款 T恤",
              "TS-2024",
              "3.80-8.20",
              {kPic1, kPic2},
              kSkuFiles,
              kDoc,
              kVideo});

  // With no productTitle, the gallery's subject becomes the title with &amp; decoded. An empty
  // offerPriceDisplay falls back to the lowest and highest currentPrices, skipping abc: 8.20, 3.80
  // and 5 give 3.80-8.20. images supplies the gallery without the javascript: entry. The empty
  // skuProps gives way to the offer's.
  const std::string fallbacks =
      std::string("{\"gallery\":{\"fields\":{\"subject\":\"陶瓷杯 &amp; 碟\"}},") +
      "\"mainPrice\":{\"fields\":{\"finalPriceModel\":{\"tradeWithoutPromotion\":{"
      "\"offerPriceDisplay\":\"\"}},\"priceModel\":{\"currentPrices\":[{\"price\":\"8.20\"},"
      "{\"price\":\"3.80\"},{\"price\":\"5\"},{\"price\":\"abc\"}]}}}," +
      "\"Root\":{\"fields\":{\"dataJson\":{\"images\":[{\"fullPathImageURI\":\"" + kPic2 +
      "\"},{\"fullPathImageURI\":\"javascript:alert(1)\"},{\"fullPathImageURI\":\"" + kPic1 +
      "\"}],\"skuModel\":{\"skuProps\":[]}}}}}";
  const std::string fallbackG = "{\"skuProps\":" + kSkuProps + ",\"detailUrl\":\"" + kDoc + "\"}";
  ExpectRead(
      "what stands in for what is missing", CurrentPage(fallbacks, fallbackG),
      {PageLayout::kCurrent, "陶瓷杯 & 碟", "", "3.80-8.20", {kPic2, kPic1}, kSkuFiles, kDoc, ""});

  // 2.00 and 2.0 are equal as numbers, so one price prints alone, spelled as the first. The
  // surrogate pair GBK cannot hold, together with the slash, leaves the title 杯子__1.
  ExpectRead("one price, equal prices, a picture GBK lacks in the title",
             CurrentPage("{\"productTitle\":{\"fields\":{\"title\":\"杯子\\ud83d\\ude00/1\"}},"
                         "\"mainPrice\":{\"fields\":{\"priceModel\":{\"currentPrices\":[{"
                         "\"price\":\"2.00\"},{\"price\":\"2.0\"}]}}}}"),
             {PageLayout::kCurrent, "杯子__1", "", "2.00", {}, {}, "", ""});
}

TEST(ProductPageTest, ModulesLayout) {
  // std::string on the left throughout: GCC 12 takes a literal + temporary for an
  // overlapping copy (-Wrestrict).
  const std::string modules =
      std::string("{") + Module("od-pc-offer-title", "{\"title\":\"复古帆布包\"}") + "," +
      Module("od-pc-offer-price",
             "{\"priceModel\":{\"currentPrices\":[{\"price\":\"2.30\"},{\"price\":\"20.52\"}]}}") +
      "," +
      Module("od-pc-attribute-new",
             "[{\"name\":\"材质\",\"value\":\"帆布\"},{\"name\":\"货号\",\"value\":\"B-77\"}]") +
      "," +
      Module("pc-od-main-pic", std::string("{\"offerImgList\":[\"") + kPic1 + "\",\"" + kPic2 +
                                   "\",\"" + kPic2 + "\"],\"video\":{\"videoUrl\":\"" + kVideo +
                                   "\"}}") +
      "," + Module("od-pc-offer-description", std::string("{\"detailUrl\":\"") + kDoc + "\"}") +
      "}";
  // Here globalData supplies skuModel. Its tempModel.offerTitle loses to the title module, and its
  // empty images list loses to the main-pic module.
  const std::string global = "{\"skuModel\":{\"skuProps\":" + kSkuProps +
                             "},\"tempModel\":{\"offerTitle\":\"别的\"},\"images\":[]}";
  ExpectRead("modules keyed by their ids", ModulesPage(modules, global),
             {PageLayout::kModules,
              "复古帆布包",
              "B-77",
              "2.30-20.52",
              {kPic1, kPic2},
              kSkuFiles,
              kDoc,
              kVideo});

  // A JSON array of modules with only a price module. The title then comes from
  // tempModel.offerTitle and the gallery from globalData's images, and the single price prints
  // alone.
  const std::string sparse =
      std::string("[") +
      ModuleValue("od-pc-offer-price",
                  "{\"priceModel\":{\"currentPrices\":[{\"price\":\"8.80\"}]}}") +
      "]";
  const std::string sparseGlobal = std::string("{\"tempModel\":{\"offerTitle\":\"竹筷\"},") +
                                   "\"images\":[{\"fullPathImageURI\":\"" + kPic2 + "\"}]}";
  ExpectRead("a list of modules, with the global data standing in",
             ModulesPage(sparse, sparseGlobal),
             {PageLayout::kModules, "竹筷", "", "8.80", {kPic2}, {}, "", ""});
}

// Pages append every option's picture to their main pictures, some only the first
// few: what the page shows as its main pictures is what stays.
TEST(ProductPageTest, MainPicturesWithoutTheSkuTail) {
  constexpr char kPic3[] = "https://cbu01.alicdn.com/img/ibank/O1CN01c.jpg";
  constexpr char kWhite[] = "https://cbu01.alicdn.com/img/ibank/white.jpg";
  // Two option lists, both with pictures: the tail runs through them in order.
  const std::string skuProps = std::string("[{\"value\":[{\"name\":\"红\",\"imageUrl\":\"") + kRed +
                               "\"},{\"name\":\"白\",\"imageUrl\":\"" + kWhite +
                               "\"}]},{\"value\":[{\"name\":\"L\","
                               "\"imageUrl\":\"" +
                               kBlack + "\"}]}]";
  // Builds a JSON array of strings; size() > 1 means an element already follows the opening
  // bracket, so a comma is needed.
  const auto quoted = [](std::vector<std::string> addresses) {
    std::string json = "[";
    for (const std::string& address : addresses)
      json += (json.size() > 1 ? ",\"" : "\"") + address + "\"";
    return json + "]";
  };
  // Builds the same kind of array, but of records with a fullPathImageURI, as images and
  // mainImageList hold them.
  const auto records = [](std::vector<std::string> addresses) {
    std::string json = "[";
    for (const std::string& address : addresses)
      json +=
          (json.size() > 1 ? ",{" : "{") + std::string("\"fullPathImageURI\":\"") + address + "\"}";
    return json + "]";
  };
  // j is spliced in before skuModel inside dataJson, so it must end in a comma when it is not
  // empty. g becomes the offer detail.
  const auto current = [&](const std::string& gallery, const std::string& j, const std::string& g) {
    return CurrentPage("{\"productTitle\":{\"fields\":{\"title\":\"t\"}},\"gallery\":{\"fields\":" +
                           gallery + "},\"Root\":{\"fields\":{\"dataJson\":{" + j +
                           "\"skuModel\":{\"skuProps\":" + skuProps + "}}}}}",
                       g);
  };
  struct Case {
    const char* name;
    std::string page;
    std::vector<std::string> gallery;
  };
  // Taken together, a tail is cut only when it runs through the option pictures in their listed
  // order, starting with the first (red, white, black), and pictures remain before it. A list of
  // option pictures alone stays whole, and a run starting at white is kept. The sources rank
  // mainImage, then the offer's mainImageList, then offerImgList, then images, and the tail is cut
  // from whichever wins.
  const Case cases[] = {
      {"every option's picture after the main ones",
       current("{\"offerImgList\":" + quoted({kPic1, kPic2, kPic3, kRed, kWhite, kBlack}) + "}", "",
               "{}"),
       {kPic1, kPic2, kPic3}},
      {"only the first few options' pictures",
       current("{\"offerImgList\":" + quoted({kPic1, kPic2, kRed}) + "}", "", "{}"),
       {kPic1, kPic2}},
      {"a main picture reused as an option's stays",
       current("{\"offerImgList\":" + quoted({kRed, kPic1, kRed, kWhite}) + "}", "", "{}"),
       {kRed, kPic1}},
      {"a list of option pictures alone stays whole",
       current("{\"offerImgList\":" + quoted({kRed, kWhite, kBlack}) + "}", "", "{}"),
       {kRed, kWhite, kBlack}},
      {"options out of order are no tail",
       current("{\"offerImgList\":" + quoted({kPic1, kWhite, kBlack}) + "}", "", "{}"),
       {kPic1, kWhite, kBlack}},
      {"mainImage before every other list",
       current("{\"mainImage\":" + quoted({kPic3}) + ",\"offerImgList\":" + quoted({kPic1}) + "}",
               "", "{\"mainImageList\":" + records({kPic2}) + "}"),
       {kPic3}},
      {"the offer's mainImageList before offerImgList",
       current("{\"offerImgList\":" + quoted({kPic1}) + "}", "",
               "{\"mainImageList\":" + records({kPic2, kRed}) + "}"),
       {kPic2}},
      {"images last, without its tail too",
       current("{}", "\"images\":" + records({kPic2, kPic1, kRed, kWhite}) + ",", "{}"),
       {kPic2, kPic1}},
      {"the modules page's list",
       ModulesPage(std::string("{") + Module("od-pc-offer-title", "{\"title\":\"t\"}") + "," +
                       Module("pc-od-main-pic",
                              "{\"offerImgList\":" + quoted({kPic1, kPic2, kRed, kWhite}) + "}") +
                       "}",
                   "{\"skuModel\":{\"skuProps\":" + skuProps + "}}"),
       {kPic1, kPic2}},
  };
  // The cases run in one loop, so c.name labels each failure.
  for (const Case& c : cases) EXPECT_EQ(Read(c.page).gallery, c.gallery) << c.name;
}

// A __GLOBAL_DADA object, holding isWap and a data list of its own, comes before __INIT_DATA. The
// components are read from __INIT_DATA's data even so. The __INIT_DATA statement has no closing
// semicolon.
std::string PhonePage(const std::string& components, const std::string& global = "{}") {
  return "<html><head><meta charset=\"utf-8\"></head><body><script>\n"
         "window.__GLOBAL_DADA={\"isWap\":true,\"x\":{\"data\":[]}};\n"
         "window.__INIT_DATA={\"data\":" +
         components + ",\"globalData\":" + global + "}\n</script></body></html>";
}

// Unlike Module, the caller picks the key and the whole type after @ali/, since phone components
// use more than one prefix.
std::string Component(int key, const std::string& type, const std::string& data) {
  std::string component = "\"";
  component += std::to_string(key);
  component += "\":{\"componentType\":\"@ali/";
  component += type;
  component += "\",\"data\":";
  component += data;
  component += "}";
  return component;
}

TEST(ProductPageTest, PhoneLayout) {
  // Red and black follow the two main pictures in offerImgList. This page has no skuProps, and
  // skuImages gives both the tail that is cut and the option files, its entry with an empty imgUrl
  // giving none. offerInfoModel's title loses to the title component.
  const std::string mainPic =
      std::string("{\"offerImgList\":[\"") + kPic1 + "\",\"" + kPic2 + "\",\"" + kRed + "\",\"" +
      kBlack + "\"],\"videoUrl\":\"" + kVideo + "\",\"offerInfoModel\":{\"title\":\"别的\"}," +
      "\"skuImages\":[{\"imgUrl\":\"" + kRed + "\",\"name\":\"红色\"},{\"imgUrl\":\"//cbu01." +
      "alicdn.com/img/ibank/black.jpg\",\"name\":\"黑/"
      "白（加厚）\"},{\"imgUrl\":\"\",\"name\":\"x\"}]}";
  const std::string full =
      std::string("{") + Component(1, "cmod-od-wap-main-pic", mainPic) + "," +
      Component(2, "cmod-od-wap-offer-title", "{\"title\":\"纯棉 T恤 &amp; 袜\"}") + "," +
      Component(3, "cmod-od-wap-offer-price",
                "{\"priceModel\":{\"currentPrices\":[{\"price\":\"5.00\"}]}}") +
      "," +
      Component(4, "cmod-od-wap-offer-attribute",
                "{\"propsList\":[{\"name\":\"品牌\",\"value\":\"其他\"},{\"name\":\"货号\","
                "\"value\":\"W-1\"}]}") +
      "," +
      Component(5, "cmod-odw-basic-description", std::string("{\"detailUrl\":\"") + kDoc + "\"}") +
      "}";
  // With 5.00 in the price component and 5.00 and 4.50 in skuRangePrices, the price reads
  // 4.50-5.00, lowest first. tempModel's title loses to the title component.
  const std::string global =
      "{\"tempModel\":{\"offerTitle\":\"又一个\"},\"orderParamModel\":{\"orderParam\":{"
      "\"skuParam\":{\"skuRangePrices\":[{\"price\":\"5.00\"},{\"price\":\"4.50\"}]}}}}";
  ExpectRead("every field where it belongs", PhonePage(full, global),
             {PageLayout::kPhone,
              "纯棉 T恤 & 袜",
              "W-1",
              "4.50-5.00",
              {kPic1, kPic2},
              kSkuFiles,
              kDoc,
              kVideo});

  // With no title component, offerInfoModel's title comes before tempModel's. An empty videoUrl
  // gives no video, and 1.40 and 5 keep their own spellings in 1.40-5.
  const std::string sparse =
      std::string("{") +
      Component(1, "cmod-od-wap-main-pic",
                "{\"offerInfoModel\":{\"title\":\"主图里的标题\"},\"videoUrl\":\"\"}") +
      "," +
      Component(2, "cmod-od-wap-offer-price",
                "{\"priceModel\":{\"currentPrices\":[{\"price\":\"1.40\"},{\"price\":\"5\"}]}}") +
      "}";
  const std::string sparseGlobal =
      std::string("{\"images\":[{\"fullPathImageURI\":\"") + kPic2 + "\"}]}";
  ExpectRead("what stands in for what is missing", PhonePage(sparse, sparseGlobal),
             {PageLayout::kPhone, "主图里的标题", "", "1.40-5", {kPic2}, {}, "", ""});
  // With an empty main-pic component and nothing else, tempModel.offerTitle is the title left.
  ExpectRead("the offer's title last",
             PhonePage("{" + Component(1, "cmod-od-wap-main-pic", "{}") + "}",
                       "{\"tempModel\":{\"offerTitle\":\"全局标题\"}}"),
             {PageLayout::kPhone, "全局标题", "", "", {}, {}, "", ""});
}

TEST(ProductPageTest, ClassicAndUnreadablePages) {
  // Only og: meta tags carry the title and the price. __INIT_DATA holds skuModel at its top level
  // instead of under data, and this page reads as classic.
  const std::string classic =
      "<html><head><meta property=\"og:title\" content=\"老款\"/>"
      "<meta property=\"og:product:price\" content=\"9.90\"/></head><body>"
      "<script>window.__INIT_DATA={\"skuModel\":{\"skuProps\":[]}};</script></body></html>";
  ExpectRead("a bare skuModel in __INIT_DATA is no modules page", classic,
             {PageLayout::kClassic, "老款", "", "9.90", {}, {}, "", ""});

  // `undefined` is JavaScript, not JSON: the data cannot be read, and the page falls
  // to the classic reader, which finds no title in it.
  ExpectRead("a literal that does not parse",
             CurrentPage("{\"productTitle\":{\"fields\":{\"title\":undefined}}}"),
             {PageLayout::kClassic, "", "", "", {}, {}, "", ""});
  // Data cut off before its closing braces yields nothing, not a partial read.
  ExpectRead("a literal that never ends",
             "<script>window.context=(function(b,d){})(window.contextPath,{\"result\":{\"data\":{"
             "\"productTitle\":{\"fields\":{\"title\":\"x\"}}",
             {PageLayout::kClassic, "", "", "", {}, {}, "", ""});
  // A result.data that is an array rather than an object also leaves the page classic and empty.
  ExpectRead("data without result.data", CurrentPage("[]"),
             {PageLayout::kClassic, "", "", "", {}, {}, "", ""});
}

// Today's pages run to several hundred kilobytes around some 80 KB of data.
TEST(ProductPageTest, LargePage) {
  // Two thousand image records, each with a size object keyed by a bare number. The expected count
  // and last address show that every record was read, in order.
  std::string images;
  for (int i = 0; i < 2000; ++i) {
    images += std::string(i == 0 ? "" : ",") + "{\"fullPathImageURI\":\"https://cbu01.alicdn.com/" +
              std::to_string(i) + ".jpg\",\"size\":{" + std::to_string(5931007583129LL + i) +
              ":1}}";
  }
  std::string page = CurrentPage(
      "{\"productTitle\":{\"fields\":{\"title\":\"大页面\"}},"
      "\"Root\":{\"fields\":{\"dataJson\":{\"images\":[" +
      images + "]}}}}");
  const std::string filler = "<p>精选优质面料，做工细致，透气舒适。</p>\n";
  while (page.size() < 500 * 1024) page.insert(page.find("<script>"), filler);
  const Expected read = Read(page);
  EXPECT_EQ(read.title, "大页面");
  ASSERT_EQ(read.gallery.size(), 2000u);
  EXPECT_EQ(read.gallery.back(), "https://cbu01.alicdn.com/1999.jpg");
}

TEST(ProductPageTest, Walls) {
  // A readable product that carries a check frame and the slider's element: beside the product,
  // these do not make a wall.
  const std::string product =
      CurrentPage("{\"productTitle\":{\"fields\":{\"title\":\"杯子\"}}}") +
      "<iframe src=\"https://detail.1688.com/_____tmd_____/punish?x5secdata=1\"></iframe>"
      "<div id=\"nocaptcha\"></div>";
  const std::string slider =
      "<html><body><div id=\"nocaptcha\"></div><script>var x5secdata='a';"
      "location='/_____tmd_____/verify'</script></body></html>";
  const std::string classicWall = "<html><body><div>手机号登录</div></body></html>";
  const std::string classicProduct =
      "<meta property=\"og:title\" content=\"老款\"/><a>手机号登录</a>";
  struct Case {
    const char* name;
    std::string page;
    std::string finalAddress;
    bool wall;
  };
  // A product that was read outweighs the check markers, but not the old login text or a final
  // address on a check page. The final address counts by host, in any case and with a port, and by
  // path. /punish in the query alone, or a host that merely begins like the login host, does not
  // count. A _config_ without an action does not count, nor does a separate action variable.
  const Case cases[] = {
      {"a product with a check frame", product, "https://detail.1688.com/offer/1.html", false},
      {"the slider check in place of the page", slider, "https://detail.1688.com/offer/1.html",
       true},
      {"sent on to the login host", "", "https://login.1688.com/member/signin.htm?x=1", true},
      {"the login host in capitals, with a port", "", "https://LOGIN.1688.com:443/x", true},
      {"sent on to a check page", product, "https://detail.1688.com/_____tmd_____/punish?x=1",
       true},
      {"/punish only in the query", "<p>x</p>", "https://detail.1688.com/offer/1.html?u=/punish",
       false},
      {"a look-alike login host", "<p>x</p>", "https://login.1688.com.example/", false},
      {"the login form of old", classicWall, "", true},
      {"the login form in a classic product page", classicProduct, "", true},
      {"an ordinary page without a title", "<p>x</p>", "", false},
      {"sent on to the shared login host", "", "https://login.taobao.com/member/login.jhtml", true},
      {"the flag of a page that stands in", "<html><!--rgv587_flag:sm--></html>", "", true},
      {"a check's configuration with its action",
       "<script>window._config_ = {\"action\":\"captcha\",\"x\":1};</script>", "", true},
      {"page settings without an action",
       "<script>window._config_ = {\"lang\":\"zh\"};</script><script>var action=1</script>", "",
       false},
      {"the slider's frame", "<div id=\"nc_1_wrapper\"></div>", "", true},
      {"the check's dialog", "<div class=\"baxia-dialog\"></div>", "", true},
      {"a product with the check's dialog for a request of its own",
       product + "<div class=\"baxia-dialog\"></div><!--rgv587_flag:sm-->", "", false},
      {"a phone page without a product that is the check",
       "<script>window.__INIT_DATA={\"data\":{\"1\":{\"componentType\":\"@ali/"
       "cmod-od-wap-main-pic\",\"data\":{}}},\"globalData\":{}}</script>"
       "<div id=\"nc_1_wrapper\"></div>",
       "", true},
  };
  for (const Case& c : cases) {
    // Converted to GBK once and passed to both the reader and the wall check.
    const Text page = Utf8ToGbk(c.page);
    EXPECT_EQ(MeetsWall(page, ReadProductPage(page), c.finalAddress), c.wall) << c.name;
  }
}

// The refusal of a whole network is a wall of its own: no cookie gets past it.
TEST(ProductPageTest, RefusedNetwork) {
  // A check configuration whose action is deny, with a host beside it.
  const std::string deny =
      "<script>window._config_ = {\"action\":\"deny\",\"HOST\":\"detail.1688.com\"};"
      "</script>";
  struct Case {
    const char* name;
    std::string page;
    std::string finalAddress;
    Wall wall;
  };
  // WallOf tells a refusal from a check. deny or cloud_ip_bl give kRefusedNetwork even on the
  // check's address, where a slider alone gives kCheck. The same words only in a product's title
  // give kNone.
  const Case cases[] = {
      {"the check's configuration says deny", deny, "", Wall::kRefusedNetwork},
      {"the blocklist of cloud addresses", "<p>cloud_ip_bl</p>", "", Wall::kRefusedNetwork},
      {"refused after the redirect to the check", deny,
       "https://detail.1688.com/_____tmd_____/punish?x5secdata=1", Wall::kRefusedNetwork},
      {"the slider after the redirect to the check", "<div id=\"nocaptcha\"></div>",
       "https://detail.1688.com/_____tmd_____/punish?x5secdata=1", Wall::kCheck},
      {"a product whose page names the words",
       CurrentPage("{\"productTitle\":{\"fields\":{\"title\":\"cloud_ip_bl\"}}}"), "", Wall::kNone},
  };
  for (const Case& c : cases) {
    const Text page = Utf8ToGbk(c.page);
    EXPECT_EQ(WallOf(page, ReadProductPage(page), c.finalAddress), c.wall) << c.name;
  }
}

}  // namespace
}  // namespace tessaly
