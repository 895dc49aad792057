/*
 * Tests the readers that turn a product page's data into a ProductListing. CurrentListing and
 * ModulesListing read JSON shaped like two page layouts, PhoneListing reads the phone layout, and
 * ReadProductPage reads a classic GBK HTML page. CurrentData and ModulesData build small JSON
 * pages by splicing raw fragments into each layout's nesting. Options and Attributes flatten the
 * GBK results into joined UTF-8 lines, so each expectation is a single vector comparison. The
 * parameterised suite holds both JSON layouts to the same expectations, and the other tests cover
 * titles, categories, the picture-name fallback, the classic script budget and the cap on
 * combinations.
 */
#include "collect/listing_readers.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/gbk.h"
#include "collect/product_page.h"

// What a seller lists, read from small pages shaped like each layout's data.
namespace tessaly {
namespace {

using Json = nlohmann::json;

// "规格|价格|促销价|库存|first-list option" per option, UTF-8.
std::vector<std::string> Options(const ProductListing& listing) {
  // Listing fields are GBK, so each one is converted before joining. An empty field leaves two
  // bars side by side, as in "红色 / XL|19.00||7|红色", where no promotion price was given.
  std::vector<std::string> lines;
  for (const ListedOption& option : listing.options) {
    lines.push_back(GbkToUtf8(option.names) + "|" + GbkToUtf8(option.price) + "|" +
                    GbkToUtf8(option.promotionPrice) + "|" + GbkToUtf8(option.stock) + "|" +
                    GbkToUtf8(option.firstName));
  }
  return lines;
}

std::vector<std::string> Attributes(const ProductListing& listing) {
  std::vector<std::string> lines;
  for (const ListedAttribute& attribute : listing.attributes) {
    // Values are kept as written, so a value starting with "=" gives "货号==A1" here.
    lines.push_back(GbkToUtf8(attribute.name) + "=" + GbkToUtf8(attribute.value));
  }
  return lines;
}

// The lists of a 2 × 2 product; the map is keyed as the pages key it, "&gt;" between
// the names, and comes in another order than the lists.
constexpr char kSkuProps[] = R"([{"prop":"颜色","value":[{"name":"红色"},{"name":"黑&amp;白"}]},)"
                             R"({"prop":"尺码","value":[{"name":"M"},{"name":"XL"}]}])";
// The map starts with 黑&白>XL, yet the expected rows follow the lists' order. The "红色&gt;XL" entry
// has no specAttrs and a string count "7", and its expected row still carries 19.00 and 7.
constexpr char kPricedMap[] =
    R"({"黑&amp;白&gt;XL":{"specAttrs":"黑&amp;白&gt;XL","price":"33.00","canBookCount":0,"skuId":4},)"
    R"("红色&gt;M":{"specAttrs":"红色&gt;M","price":"18.00","discountPrice":"16.50","canBookCount":120,"skuId":1},)"
    R"("红色&gt;XL":{"price":"19.00","canBookCount":"7","skuId":2},)"
    R"("黑&amp;白&gt;M":{"specAttrs":"黑&amp;白&gt;M","price":"32.00","canBookCount":3,"skuId":3}})";
// No prices here: under range pricing each option gets the price passed to the reader, "4.50-5.00"
// in the test.
constexpr char kRangeMap[] =
    R"({"红色&gt;M":{"specAttrs":"红色&gt;M","canBookCount":5},"红色&gt;XL":{"specAttrs":"红色&gt;XL","canBookCount":6}})";
// beginNum 2 becomes beginAmount "2", and the three ranges become "2件起 5.00；100件起 4.80；1000件起
// 4.50".
constexpr char kRangeParam[] =
    R"({"beginNum":2,"skuParam":{"skuPriceType":"rangePrice","skuRangePrices":)"
    R"([{"beginAmount":2,"price":"5.00"},{"beginAmount":100,"price":"4.80"},{"beginAmount":1000,"price":"4.50"}]}})";
// Under skuPrice the expected tier text is empty while beginAmount is "1".
constexpr char kSkuPriceParam[] =
    R"({"beginNum":1,"skuParam":{"skuPriceType":"skuPrice","skuRangePrices":)"
    R"([{"beginAmount":1,"price":"18.00"},{"beginAmount":1,"price":"33.00"}]}})";
// The second attribute gives a "values" array, which the readers join with a full-width comma.
constexpr char kAttributes[] =
    R"([{"name":"材质","value":"棉"},{"name":"风格","values":["韩版","休闲"]},{"name":"货号","value":"=A1"}])";

// skuModel and orderParam go under result.data.Root.fields.dataJson, and the offer detail
// (category, feature attributes) goes under global.globalData.model. The fragments are spliced as
// text, so each must be valid JSON or parse throws.
Json CurrentData(const std::string& skuModel, const std::string& orderParam,
                 const std::string& offerDetail) {
  return Json::parse(R"({"result":{"data":{"Root":{"fields":{"dataJson":{"skuModel":)" + skuModel +
                     R"(,"orderParamModel":{"orderParam":)" + orderParam +
                     R"(}}}}},"global":{"globalData":{"model":{"offerDetail":)" + offerDetail +
                     "}}}}}");
}

// Attributes sit in a numbered entry picked out by its componentType, beside another component
// with empty data. skuModel and orderParam sit under globalData.
Json ModulesData(const std::string& skuModel, const std::string& orderParam,
                 const std::string& attributes) {
  return Json::parse(
      R"({"data":{"1":{"componentType":"@ali/tdmod-od-pc-attribute-new","data":)" + attributes +
      R"(},"2":{"componentType":"@ali/tdmod-od-pc-offer-cross","data":[]}},"globalData":{"skuModel":)" +
      skuModel + R"(,"orderParamModel":{"orderParam":)" + orderParam + "}}}");
}

// One parameter row, shared by both layouts: the page fragments plus the expected option lines,
// begin amount and UTF-8 tier text.
struct PricedCase {
  const char* name;
  std::string skuModel;
  std::string orderParam;
  std::vector<std::string> options;
  std::string beginAmount;
  std::string tiers;
};
// Lets gtest print a parameter by its name instead of its bytes.
void PrintTo(const PricedCase& c, std::ostream* out) { *out << c.name; }

class PricedListingTest : public ::testing::TestWithParam<PricedCase> {};

// Rows follow the lists (colour outer, size inner). Names are joined with " / ", and "&amp;" is
// decoded to "&". The first-list name is the colour.
const std::vector<std::string> kOwnPrices = {
    "红色 / M|18.00|16.50|120|红色",
    "红色 / XL|19.00||7|红色",
    "黑&白 / M|32.00||3|黑&白",
    "黑&白 / XL|33.00||0|黑&白",
};

INSTANTIATE_TEST_SUITE_P(
    Cases, PricedListingTest,
    ::testing::Values(
        // Each option its own price; the tiers list only the lowest and highest.
        PricedCase{
            "OwnPrices",
            std::string(R"({"skuProps":)") + kSkuProps + R"(,"skuInfoMap":)" + kPricedMap + "}",
            kSkuPriceParam, kOwnPrices, "1", ""},
        // The price goes by quantity: every option at the product's price.
        PricedCase{
            "RangePrices",
            std::string(R"({"skuProps":)") + kSkuProps + R"(,"skuInfoMap":)" + kRangeMap + "}",
            kRangeParam,
            {"红色 / M|4.50-5.00||5|红色", "红色 / XL|4.50-5.00||6|红色"},
            "2",
            "2件起 5.00；100件起 4.80；1000件起 4.50"},
        // A map without lists comes in the map's own order.
        PricedCase{"MapWithoutLists",
                   std::string(R"({"skuInfoMap":{"B&gt;1":{"price":"2"},"A&gt;1":{"price":"1"}}})"),
                   "{}",
                   {"A / 1|1|||A", "B / 1|2|||B"},
                   "",
                   ""},
        // Lists without a map: the names, every combination, nothing else.
        PricedCase{
            "ListsWithoutMap",
            std::string(R"({"skuProps":)") + kSkuProps + "}",
            "{}",
            {"红色 / M||||红色", "红色 / XL||||红色", "黑&白 / M||||黑&白", "黑&白 / XL||||黑&白"},
            "",
            ""},
        PricedCase{"NoOptions", "{}", "{}", {}, "", ""},
        PricedCase{"DataOfOtherTypes",
                   R"({"skuProps":3,"skuInfoMap":[1]})",
                   R"({"beginNum":null})",
                   {},
                   "",
                   ""}),
    [](const ::testing::TestParamInfo<PricedCase>& info) { return info.param.name; });

TEST_P(PricedListingTest, CurrentAndModulesReadTheSame) {
  const PricedCase& c = GetParam();
  // Only range pricing uses this price, copying it into every option; own prices ignore it.
  const Text price = "4.50-5.00";
  // Both readers get the same fragments, with an empty offer detail and attribute list.
  for (const ProductListing& listing :
       {CurrentListing(CurrentData(c.skuModel, c.orderParam, "{}"), "T", price),
        ModulesListing(ModulesData(c.skuModel, c.orderParam, "[]"), "T", price)}) {
    EXPECT_EQ(Options(listing), c.options);
    EXPECT_EQ(listing.beginAmount, c.beginAmount);
    EXPECT_EQ(GbkToUtf8(listing.priceTiers), c.tiers);
  }
}

TEST(ListingReadersTest, AttributesTitleAndCategory) {
  // The title comes in GBK with an escaped ampersand and an ESC…BEL sequence. The expectation
  // below shows "&amp;" decoded and only the ESC and BEL bytes removed.
  const ProductListing current = CurrentListing(
      CurrentData("{}", "{}",
                  std::string(R"({"leafCategoryName":"女式卫衣","featureAttributes":)") +
                      kAttributes + "}"),
      Utf8ToGbk("韩版/宽松 卫衣*加绒 &amp; \x1b]0;x\x07礼盒"), "");
  const std::vector<std::string> attributes = {"材质=棉", "风格=韩版，休闲", "货号==A1"};
  EXPECT_EQ(Attributes(current), attributes);
  // Taken from leafCategoryName in the offer detail.
  EXPECT_EQ(GbkToUtf8(current.category), "女式卫衣");
  // As the supplier wrote it, only what a terminal would run taken out.
  EXPECT_EQ(GbkToUtf8(current.title), "韩版/宽松 卫衣*加绒 & ]0;x礼盒");

  const ProductListing modules = ModulesListing(ModulesData("{}", "{}", kAttributes), "T", "");
  EXPECT_EQ(Attributes(modules), attributes);
  // The modules page gives attributes but no category, so category stays empty.
  EXPECT_EQ(modules.category, "");
}

TEST(ListingReadersTest, PhonePagesGiveNamesAndAttributes) {
  const Json page = Json::parse(
      std::string(
          R"({"data":{"7":{"componentType":"@ali/cmod-od-wap-offer-attribute","data":{"propsList":)") +
      kAttributes +
      R"(}},"8":{"componentType":"@ali/cmod-od-wap-main-pic","data":{"skuImages":[{"imgUrl":"https://x/1.jpg","name":"蓝"}]}}},)"
      R"("globalData":{"skuModel":{"skuProps":)" +
      kSkuProps + R"(},"orderParamModel":{"orderParam":)" + kRangeParam + "}}}");
  // PhoneListing takes no price, so options read from lists without a map carry names only, even
  // though orderParam still yields the begin amount and tiers.
  const ProductListing listing = PhoneListing(page, "T");
  EXPECT_EQ(Options(listing),
            (std::vector<std::string>{"红色 / M||||红色", "红色 / XL||||红色", "黑&白 / M||||黑&白",
                                      "黑&白 / XL||||黑&白"}));
  EXPECT_EQ(Attributes(listing),
            (std::vector<std::string>{"材质=棉", "风格=韩版，休闲", "货号==A1"}));
  EXPECT_EQ(listing.beginAmount, "2");
  EXPECT_EQ(GbkToUtf8(listing.priceTiers), "2件起 5.00；100件起 4.80；1000件起 4.50");

  // Without option lists, the pictures' names are the options.
  Json bare = page;
  // With skuModel gone, the names in the picture component's skuImages become the options.
  bare["globalData"].erase("skuModel");
  EXPECT_EQ(Options(PhoneListing(bare, "T")), std::vector<std::string>{"蓝||||蓝"});
  // An empty page gives no options rather than throwing.
  EXPECT_EQ(Options(PhoneListing(Json::object(), "T")), std::vector<std::string>{});
}

TEST(ListingReadersTest, ClassicPagesGiveTheOptionNames) {
  // Title comes from the og:title meta with "&amp;" decoded. Options come from the skuProps inside
  // the script's iDetailData.
  const Text page = Utf8ToGbk(
      "<meta property=\"og:title\" content=\"包/袋 &amp; 盒\"/>\n"
      "<script>var iDetailData = {\"sku\":{\"skuProps\":[{\"prop\":\"颜色\",\"value\":"
      "[{\"name\":\"红色\"},{\"name\":\"蓝色\"}]},{\"prop\":\"尺码\",\"value\":[{\"name\":"
      "\"均码\"}]}]}};</script>");
  const ProductListing listing = ReadProductPage(page).listing;
  EXPECT_EQ(Options(listing),
            (std::vector<std::string>{"红色 / 均码||||红色", "蓝色 / 均码||||蓝色"}));
  EXPECT_EQ(GbkToUtf8(listing.title), "包/袋 & 盒");
  // A page with no script data gives no options.
  EXPECT_TRUE(ReadProductPage(Utf8ToGbk("<html>没有规格</html>")).listing.options.empty());
}

// The option lists of a classic page are script data too: a literal of far more
// values than any page holds is passed over within the budget, not parsed whole.
TEST(ListingReadersTest, ClassicOptionListsAreReadWithinTheBudget) {
  // One option list followed by a filler array of 400,001 zeros inside the same skuProps element,
  // about 800 KB of literal.
  std::string values = "[{\"value\":[{\"name\":\"红色\"}],\"filler\":[";
  for (int i = 0; i < 400000; ++i) values += "0,";
  values += "0]}]";
  const Text page = Utf8ToGbk("<script>var d = {\"skuProps\":" + values + "};</script>");
  // The whole literal is passed over, so even the one valid name "红色" is not listed.
  EXPECT_TRUE(ReadProductPage(page).listing.options.empty());
}

// A page that claims more combinations than any product sells is cut, not followed.
TEST(ListingReadersTest, CombinationsAreBounded) {
  // Three lists of 100 names each would give 100 × 100 × 100 = 1,000,000 combinations.
  Json names = Json::array();
  for (int i = 0; i < 100; ++i) names.push_back({{"name", std::to_string(i)}});
  const Json list = {{"value", names}};
  Json data;
  data["globalData"]["skuModel"]["skuProps"] = Json::array({list, list, list});
  // Cut to exactly 10,000 options.
  EXPECT_EQ(PhoneListing(data, "T").options.size(), 10000u);
}

}  // namespace
}  // namespace tessaly
