/*
 * Serves a fake marketplace through a local HTTP fixture server. AddProduct renders a product
 * page, as a login wall or in one of four layouts, along with a description document, picture
 * bytes and video bytes, and registers each under its host and path. Handlers registered through
 * Handle first ask TakeFailure, which uses a seeded hash of the requested address to inject
 * resets, cut-offs, 503s or 429s a planned number of times. Statuses set with SetImageStatus
 * override picture and video answers. MarketplaceSeams ties a run context, or the process
 * environment, to the server, and ApplySeams pushes connect-to routing through it whenever
 * reachability changes.
 */
#include "support/fixture_marketplace.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <thread>

#include "base/gbk.h"
#include "collect/run_context.h"
#include "config/hosts.h"
#include "support/sockets.h"

namespace tessaly::testing {
namespace {

constexpr char kImageHost[] = "cbu01.alicdn.com";
constexpr char kDescriptionHost[] = "itemcdn.1688.com";
// Where today's pages keep their description documents.
constexpr char kCurrentDescriptionHost[] = "itemcdn.tmall.com";
constexpr char kVideoHost[] = "cloud.video.taobao.com";
constexpr char kVideoCdnHost[] = "tbm-auth.alicdn.com";
constexpr char kLoginHost[] = "login.1688.com";
constexpr char kLoginPath[] = "/member/signin.htm";
// This is appended to a product link to form the slider-check address, and RedirectProductPage
// recognises such a target by this ending.
constexpr char kSliderSuffix[] = "/_____tmd_____/punish";
// This is the path of the version text on the web host, which is served only when that host is set
// (see the constructor).
constexpr char kVersionPath[] = "/e/yz/didud_uvadadu.txt";

// "https://host/path" → {host, path}.
std::pair<std::string, std::string> SplitAddress(const std::string& address) {
  const auto scheme_end = address.find("://");
  const auto host_start = scheme_end == std::string::npos ? 0 : scheme_end + 3;
  const auto path_start = address.find('/', host_start);
  if (path_start == std::string::npos) return {address.substr(host_start), "/"};
  return {address.substr(host_start, path_start - host_start), address.substr(path_start)};
}

// The gallery shows small pictures: the size suffix goes before the extension.
std::string WithSizeSuffix(const std::string& address) {
  // rfind finds the last dot, so "…/x_1.jpg" becomes "…/x_1.400x400.jpg". An address with no dot
  // just gets the suffix appended.
  const auto dot = address.rfind('.');
  if (dot == std::string::npos) return address + ".400x400";
  return address.substr(0, dot) + ".400x400" + address.substr(dot);
}

// Classic descriptions end in ".html". Every other layout uses the "icoss" prefix with no
// extension, on the other host chosen by DescriptionHost.
std::string DescriptionPath(const std::string& id, PageLayout layout) {
  if (layout == PageLayout::kClassic) return "/1688offer/" + id + ".html";
  return "/1688offer/icoss" + id;
}

std::string DescriptionHost(PageLayout layout) {
  return layout == PageLayout::kClassic ? kDescriptionHost : kCurrentDescriptionHost;
}

// The address without its query, as the fixture server matches paths.
std::string WithoutQuery(const std::string& path) { return path.substr(0, path.find('?')); }

// The HTML sits inside a JavaScript assignment as a JSON string, so each attribute quote is
// written as a backslash-quote. Image addresses are inserted without escaping.
std::string RenderClassicDescription(const std::vector<std::string>& images) {
  std::string html = "var offer_details={\"content\":\"<p>";
  for (const std::string& image : images) {
    html += "<img src=\\\"" + image + "\\\" alt=\\\"\\\"/>";
  }
  return html + "</p>\"};";
}

// Returns a login page in the given charset; its title and tab text mark it as a wall rather than
// a product. RenderPage converts it to GBK when the charset is "gbk".
std::string RenderWall(const std::string& charset) {
  return "<!DOCTYPE html>\n<html><head>\n<meta charset=\"" + charset +
         "\">\n<title>登录</title>\n</head><body>\n<div class=\"login-tab\">手机号登录</div>\n"
         "</body></html>\n";
}

// Builds hand-written JSON for the classic page, with names and addresses inserted unescaped. An
// option without a picture gets no imageUrl key, and a product with no options gives an empty
// string.
std::string RenderSkuProps(const FixtureProduct& product) {
  if (product.skus.empty()) return {};
  std::string json = "\"skuProps\":[{\"prop\":\"颜色\",\"value\":[";
  bool first = true;
  for (const auto& [name, image] : product.skus) {
    if (!first) json += ",";
    first = false;
    json += "{\"name\":\"" + name + "\"";
    if (!image.empty()) json += ",\"imageUrl\":\"" + image + "\"";
    json += "}";
  }
  // A second option list follows, as on real pages; the first "]}," ends the first.
  return json + "]},{\"prop\":\"尺码\",\"value\":[{\"name\":\"均码\"}]}]";
}

// Binds a loopback TCP socket to a port the system picks but never listens on it, so connections
// routed to that port are refused. On any failure it returns kNoSocket and leaves port untouched.
NativeSocket BindRefusingSocket(int& port) {
  if (!StartSockets()) return kNoSocket;
  const NativeSocket fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd == kNoSocket) return kNoSocket;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 asks the system for a free port, and getsockname then reads back which one it chose.
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    CloseSocket(fd);
    return kNoSocket;
  }
  port = ntohs(address.sin_port);
  return fd;
}

// FNV-1a over the seed and the address, then the finaliser of splitmix64, so that
// neighbouring addresses (…_1.jpg, …_2.jpg) and seeds land far apart; the same on
// every platform, unlike std::hash.
std::uint64_t FailureHash(std::uint32_t seed, const std::string& address) {
  // These are the FNV-1a offset basis and prime. The seed's four bytes go in low byte first,
  // followed by each byte of the address.
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  const auto add = [&hash](unsigned char byte) {
    hash ^= byte;
    hash *= 0x100000001b3ULL;
  };
  for (int shift = 0; shift < 32; shift += 8) add(static_cast<unsigned char>(seed >> shift));
  for (const char c : address) add(static_cast<unsigned char>(c));
  // Callers use hash % 100, hash / 100 % 2 and hash / 200 % 4, so these mixing steps make those
  // low digits depend on every input byte.
  hash ^= hash >> 30;
  hash *= 0xbf58476d1ce4e5b9ULL;
  hash ^= hash >> 27;
  hash *= 0x94d049bb133111ebULL;
  return hash ^ (hash >> 31);
}

// The request target includes the query. The scheme is https only when the connection carried TLS,
// so the same path over plain HTTP is a different address for failure planning.
std::string RequestedAddress(const httplib::Request& request, const std::string& host) {
  bool secure = false;
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
  secure = request.ssl != nullptr;
#endif
  return (secure ? "https://" : "http://") + host + request.target;
}

// Reads the port from an IPv4 or IPv6 address structure, converting it from network to host order;
// any other family gives -1.
int PortOf(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) {
    return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  }
  if (address.ss_family == AF_INET6) {
    return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  }
  return -1;
}

// The client's end, when it is in this process too, has the two ports the other
// way round, so only the server's end matches.
bool IsServerEndOf(NativeSocket socket, const httplib::Request& request) {
  // sockaddr_storage is large enough for either family. A descriptor that is not a connected
  // socket fails getsockname or getpeername and is rejected.
  sockaddr_storage local{};
  sockaddr_storage peer{};
  socklen_t local_length = sizeof local;
  socklen_t peer_length = sizeof peer;
  return ::getsockname(socket, reinterpret_cast<sockaddr*>(&local), &local_length) == 0 &&
         ::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &peer_length) == 0 &&
         PortOf(local) == request.local_port && PortOf(peer) == request.remote_port;
}

// The library hands its handlers no socket, and writes the status line before
// any body provider runs, so a connection that must end before any answer is
// found among the process's sockets by its two ports.
NativeSocket ServerEndOf(const httplib::Request& request) {
#ifdef _WIN32
  // Winsock's sockets are kernel handles, multiples of four.
  for (NativeSocket candidate = 4; candidate < 0x10000; candidate += 4) {
    // Probes every handle value below 0x10000 by asking it for its socket names; values that are
    // not sockets fail those calls.
    if (IsServerEndOf(candidate, request)) return candidate;
  }
#else
  std::error_code error;
  // Each entry in /proc/self/fd is named by a descriptor number. With the error_code overload, an
  // unreadable directory gives an empty loop instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const NativeSocket candidate = std::atoi(entry.path().filename().string().c_str());
    if (IsServerEndOf(candidate, request)) return candidate;
  }
#endif
  return kNoSocket;
}

// Ends both directions at once: the client reads the end of the stream where the
// status line should be. The library's own answer, written afterwards, goes
// nowhere, and it then closes the connection.
bool CloseBeforeAnswer(const httplib::Request& request) {
  const NativeSocket socket = ServerEndOf(request);
  // If no matching socket was found the result is false, which lets the caller fall back to a
  // cut-off.
  return socket != kNoSocket && ::shutdown(socket, kShutdownBoth) == 0;
}

// The answer's status and headers with its full Content-Length, then half its body
// and the end of the connection.
void CutOff(httplib::Response& response) {
  // The body moves into a shared buffer so that the provider lambda, which the library calls after
  // this function returns, can still read it.
  auto body = std::make_shared<const std::string>(std::move(response.body));
  response.body.clear();
  const std::string type = response.has_header("Content-Type")
                               ? response.get_header_value("Content-Type")
                               : std::string("application/octet-stream");
  // The type is passed to set_content_provider below, so the old header is removed to leave a
  // single Content-Type.
  response.headers.erase("Content-Type");
  // Half the body is sent, e.g. 10 bytes of 21. The declared length is at least sent + 1, so even
  // an empty or one-byte body is declared longer than what arrives.
  const std::size_t sent = body->size() / 2;
  response.set_content_provider(
      std::max(body->size(), sent + 1), type,
      [body, sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
        if (offset > 0 || sent == 0) return false;  // closes the connection mid-body
        sink.write(body->data(), sent);
        return true;
      });
}

std::string ErrorPage(int status, const char* reason) {
  return "<html><body><h1>" + std::to_string(status) + " " + reason + "</h1></body></html>";
}

// The bytes, or what SetImageStatus asked for instead: an HTTP error with an HTML
// page, or (kCutOff) status 200 and half the bytes before the connection closes.
void AnswerBytes(httplib::Response& response, const std::string& bytes, const char* type,
                 int status) {
  // kCutOff is checked before the general non-zero case, so it never reaches the error-page
  // branch. The full length is declared but only the first half, rounded down, is written.
  if (status == FixtureMarketplace::kCutOff) {
    response.set_content_provider(
        bytes.size(), type, [bytes](std::size_t offset, std::size_t, httplib::DataSink& sink) {
          if (offset > 0) return false;  // closes the connection mid-body
          sink.write(bytes.data(), bytes.size() / 2);
          return true;
        });
    return;
  }
  // Any other non-zero status, such as the CDN's 403, gets a small HTML page; 0 means the real
  // bytes are sent.
  if (status != 0) {
    response.status = status;
    response.set_content("<html><body><h1>" + std::to_string(status) + "</h1></body></html>",
                         "text/html");
    return;
  }
  response.set_content(bytes, type);
}

// Sixteen hex digits that follow from the text alone, for tokens the marketplace
// signs its addresses with.
std::string HexDigest(std::uint32_t seed, const std::string& text) {
  // The buffer holds 16 hex digits plus the terminating null. The seed tells apart the several
  // digests made from one text.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx",
                static_cast<unsigned long long>(FailureHash(seed, text)));
  return hex;
}

// A JSON string of UTF-8 text. With `escape_first_han` its first Han character is
// written as a \uXXXX escape, as the marketplace's scripts write some of theirs,
// so that a reader that passes escapes through undecoded gives another title.
std::string Quoted(const std::string& text, bool escape_first_han = false) {
  std::string json = "\"";
  // escaped starts out true when no escape is wanted, so the escape branch never runs.
  bool escaped = !escape_first_han;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!escaped && byte >= 0xE4 && byte <= 0xE9 && i + 2 < text.size()) {
      const unsigned code = (byte & 0x0Fu) << 12 |
                            (static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6 |
                            (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
      if (code >= 0x4E00 && code <= 0x9FFF) {
        char escape[7];
        std::snprintf(escape, sizeof escape, "\\u%04x", code);
        json += escape;
        i += 2;
        escaped = true;
        continue;
      }
    }
    if (byte == '"' || byte == '\\') {
      json += '\\';
      json += static_cast<char>(byte);
    } else if (byte < 0x20) {
      char escape[7];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      json += escape;
    } else {
      json += static_cast<char>(byte);
    }
  }
  return json + "\"";
}

std::string QuotedList(const std::vector<std::string>& texts) {
  std::string json = "[";
  for (const std::string& text : texts) {
    // json.size() > 1 means something already follows the "[", so a comma goes before every text
    // except the first.
    if (json.size() > 1) json += ',';
    json += Quoted(text);
  }
  return json + "]";
}

// [{"price":"2.30"},{"price":"20.52"}] for the range "2.30-20.52": the lowest and
// the highest price, which the classic page wrote joined by "-".
std::string CurrentPrices(const std::string& price) {
  std::string json = "[";
  std::size_t start = 0;
  while (true) {
    // For "2.30-20.52", the first dash at 4 gives "2.30". Then start is 5 and no dash is found, so
    // substr(5, npos - 5) takes the rest, "20.52". A price without a dash gives one record.
    const std::size_t dash = price.find('-', start);
    if (start > 0) json += ",";
    json += "{\"price\":" + Quoted(price.substr(start, dash - start)) + "}";
    if (dash == std::string::npos) break;
    start = dash + 1;
  }
  return json + "]";
}

// The product's attributes as today's pages list them, the brand first.
std::string FeatureAttributes(const FixtureProduct& product) {
  // The brand, the item number when present, and the origin always come first, followed by the
  // product's own attributes in their stored order.
  std::string json = "[{\"name\":\"品牌\",\"value\":\"其他\"}";
  if (!product.item_number.empty()) {
    json += ",{\"name\":\"货号\",\"value\":" + Quoted(product.item_number) + "}";
  }
  json += ",{\"name\":\"产地\",\"value\":\"浙江\"}";
  for (const auto& [name, value] : product.attributes) {
    json += ",{\"name\":" + Quoted(name) + ",\"value\":" + Quoted(value) + "}";
  }
  return json + "]";
}

// --- What a seller lists: option offers and order parameters ---

// ,"skuInfoMap":{…} for the product's offers, keyed as the pages key them; empty
// without offers.
std::string SkuInfoMap(const FixtureProduct& product) {
  if (product.skuOffers.empty()) return {};
  std::string json = ",\"skuInfoMap\":{";
  // Offer i is paired with option i, and only as many as the shorter list holds are written; extra
  // offers or options are left out.
  const std::size_t count = std::min(product.skus.size(), product.skuOffers.size());
  for (std::size_t i = 0; i < count; ++i) {
    // Each key joins the colour to the single size through the HTML entity "&gt;", matching the
    // keys the pages use.
    const std::string key = product.skus[i].first + "&gt;均码";
    const FixtureOffer& offer = product.skuOffers[i];
    if (i > 0) json += ",";
    json += Quoted(key) + ":{\"specAttrs\":" + Quoted(key);
    // With price tiers, the offers carry no price of their own; the price comes from the tiers in
    // orderParamModel instead.
    if (product.priceTiers.empty()) json += ",\"price\":" + Quoted(offer.price);
    if (!offer.discountPrice.empty()) json += ",\"discountPrice\":" + Quoted(offer.discountPrice);
    json += ",\"canBookCount\":" + std::to_string(offer.stock) +
            ",\"skuId\":" + std::to_string(5931007583129ULL + i) + "}";
  }
  return json + "}";
}

// ,"orderParamModel":{…}: the least order and how the price goes; empty without a
// least order.
std::string OrderParamModel(const FixtureProduct& product) {
  // Returns empty when no least order is set, so no tiers appear even if priceTiers has entries.
  if (product.beginAmount.empty()) return {};
  std::string tiers = "[";
  for (const auto& [amount, price] : product.priceTiers) {
    if (tiers.size() > 1) tiers += ",";
    // The tier amount is inserted unquoted, as a JSON number.
    tiers += "{\"beginAmount\":" + amount + ",\"price\":" + Quoted(price) + "}";
  }
  // Without tiers but with offers, two records share the least order: the cheapest offer's price
  // and the dearest's, compared as numbers with stod. For example, offers 9.9, 12 and 10.5 give
  // 9.9 then 12.
  if (product.priceTiers.empty() && !product.skuOffers.empty()) {
    // Only the lowest and the highest option price.
    auto [low, high] = std::minmax_element(product.skuOffers.begin(), product.skuOffers.end(),
                                           [](const FixtureOffer& a, const FixtureOffer& b) {
                                             return std::stod(a.price) < std::stod(b.price);
                                           });
    tiers += "{\"beginAmount\":" + product.beginAmount + ",\"price\":" + Quoted(low->price) +
             "},{\"beginAmount\":" + product.beginAmount + ",\"price\":" + Quoted(high->price) +
             "}";
  }
  tiers += "]";
  return ",\"orderParamModel\":{\"orderParam\":{\"beginNum\":" + product.beginAmount +
         ",\"skuParam\":{\"skuPriceType\":\"" +
         (product.priceTiers.empty() ? "skuPrice" : "rangePrice") +
         "\",\"skuRangePrices\":" + tiers + "}}}";
}

// ,"leafCategoryName":"…"; empty without a category.
std::string CategoryName(const FixtureProduct& product) {
  return product.category.empty() ? std::string()
                                  : ",\"leafCategoryName\":" + Quoted(product.category);
}

// --- end of what a seller lists ---

// The gallery as a list of picture records: the full size and a small one beside
// it, which is not the picture to save.
std::string ImageRecords(const FixtureProduct& product) {
  std::string json = "[";
  for (const std::string& image : product.gallery_images) {
    if (json.size() > 1) json += ",";
    // The 310x310 name is formed before the last dot, like WithSizeSuffix, so "…_1.jpg" becomes
    // "…_1.310x310.jpg" and differs from the full-size address.
    const auto dot = image.rfind('.');
    const std::string small = dot == std::string::npos
                                  ? image + ".310x310"
                                  : image.substr(0, dot) + ".310x310" + image.substr(dot);
    json += "{\"fullPathImageURI\":" + Quoted(image) + ",\"size310x310ImageURI\":" + Quoted(small) +
            "}";
  }
  return json + "]";
}

// The main pictures followed by every option's picture, in option order: today's
// pages list them so in the gallery, although the gallery shows only the first.
std::vector<std::string> GalleryWithSkuPictures(const FixtureProduct& product) {
  // Options without a picture add nothing, so gallery entries past the main pictures need not line
  // up with option indices.
  std::vector<std::string> list = product.gallery_images;
  for (const auto& sku : product.skus) {
    if (!sku.second.empty()) list.push_back(sku.second);
  }
  return list;
}

// Both option lists, as skuProps holds them: the colours with their pictures, then
// the sizes, which have none.
std::string SkuPropsList(const FixtureProduct& product) {
  // Unlike RenderSkuProps, names and addresses go through Quoted here, so quotes and control bytes
  // are escaped.
  std::string json = "[{\"prop\":\"颜色\",\"fid\":3216,\"value\":[";
  bool first = true;
  for (const auto& [name, image] : product.skus) {
    if (!first) json += ",";
    first = false;
    json += "{\"name\":" + Quoted(name);
    if (!image.empty()) json += ",\"imageUrl\":" + Quoted(image);
    json += "}";
  }
  return json + "]},{\"prop\":\"尺码\",\"fid\":450,\"value\":[{\"name\":\"均码\"}]}]";
}

// JavaScript, not JSON: the weights are keyed by bare SKU numbers.
std::string SkuWeights(const FixtureProduct& product) {
  std::string js = "{";
  for (std::size_t i = 0; i < product.skus.size(); ++i) {
    if (i > 0) js += ",";
    // Even indices get "0.6000" and odd ones "0.5", two different number spellings. The keys are
    // unquoted numbers, which a strict JSON parser does not accept.
    js += std::to_string(5931007583129ULL + i) + (i % 2 == 0 ? ":0.6000" : ":0.5");
  }
  return js + "}";
}

std::string PageHead(const FixtureProduct& product) {
  return "<!DOCTYPE html>\n<html><head>\n<meta charset=\"" + product.charset + "\">\n<title>" +
         product.title + " - 阿里巴巴</title>\n</head><body>\n";
}

// The pages of about 2015-2018: meta tags and markers in the markup.
std::string RenderClassicPage(const FixtureProduct& product) {
  // The head is built here rather than with PageHead because the og meta tags must go inside it.
  std::string html = "<!DOCTYPE html>\n<html><head>\n<meta charset=\"" + product.charset +
                     "\">\n<title>" + product.title + " - 阿里巴巴</title>\n";
  if (!product.title.empty()) {
    html += "<meta property=\"og:title\" content=\"" + product.title + "\"/>\n";
  }
  if (!product.price.empty()) {
    html += "<meta property=\"og:product:price\" content=\"" + product.price + "\"/>\n";
  }
  html += "</head><body>\n";
  if (!product.item_number.empty()) {
    // The item number sits in one attribute line, joined to the brand by a full-width comma.
    html +=
        "<div class=\"obj-attr\"><span>货号:" + product.item_number + "，品牌:其他</span></div>\n";
  }
  html += "<div class=\"tab-content-container\"><ul class=\"nav nav-tabs fd-clr\">\n";
  for (const std::string& image : product.gallery_images) {
    html += "<li class=\"tab-trigger\"><div class=\"vertical-img\"><img src=\"" +
            WithSizeSuffix(image) + "\" alt=\"\"/></div></li>\n";
  }
  html += "</ul></div>\n<a hidefocus=\"true\" class=\"next\" href=\"#\">next</a>\n";
  // The description address appears only when there are description pictures, matching AddProduct,
  // which serves the document only in that case.
  if (!product.description_images.empty()) {
    html += "<div id=\"desc-lazyload-container\" data-tfs-url=\"" +
            FixtureMarketplace::DescriptionAddress(product.id) + "\"></div>\n";
  }
  html += "<script>var iDetailData = {\"sku\":{" + RenderSkuProps(product) + "}};</script>\n";
  html += "</body></html>\n";
  return html;
}

// Today's pages: the whole product in one object literal that a script hands to a
// function, result.data (components by name) and the offer's global data.
std::string RenderCurrentPage(const FixtureProduct& product) {
  // This is empty when there are no description pictures; both the description component and
  // offerDetail's detailUrl are then left out.
  const std::string description_address =
      product.description_images.empty()
          ? std::string()
          : FixtureMarketplace::DescriptionAddress(product.id, PageLayout::kCurrent);
  std::string sku_model = "{";
  if (!product.skus.empty()) {
    // The offer map follows only when the product has options; without options, skuModel is an
    // empty object.
    sku_model += "\"skuProps\":" + SkuPropsList(product) + ",\"skuWeight\":" + SkuWeights(product);
    sku_model += SkuInfoMap(product);
  }
  sku_model += "}";

  // Root carries the offer id, the picture records and the option model, with the order model
  // appended inside dataJson. The other components follow, keyed by name.
  std::string data =
      "{\"Root\":{\"componentType\":\"Root\",\"fields\":{\"dataJson\":{\"offerId\":" + product.id +
      ",\"images\":" + ImageRecords(product) + ",\"skuModel\":" + sku_model +
      OrderParamModel(product) + "}}}";
  if (!product.title.empty()) {
    data +=
        ",\"productTitle\":{\"componentType\":\"@ali/tdmod-od-pc-offer-title\",\"fields\":{"
        "\"title\":" +
        Quoted(product.title, true) + "}}";
  }
  if (!product.price.empty()) {
    data +=
        ",\"mainPrice\":{\"componentType\":\"@ali/tdmod-od-pc-offer-price\",\"fields\":{"
        "\"finalPriceModel\":{\"tradeWithoutPromotion\":{\"offerPriceDisplay\":" +
        Quoted(product.price) +
        "}},\"priceModel\":{\"currentPrices\":" + CurrentPrices(product.price) + "}}}";
  }
  data += ",\"gallery\":{\"componentType\":\"@ali/tdmod-pc-od-main-pic\",\"fields\":{";
  if (!product.title.empty()) data += "\"subject\":" + Quoted(product.title, true) + ",";
  data += "\"offerImgList\":" + QuotedList(GalleryWithSkuPictures(product));
  if (!product.video.empty()) {
    data +=
        ",\"video\":{\"videoId\":" + product.id + ",\"videoUrl\":" + Quoted(product.video) + "}";
  }
  data += "}}";
  if (!description_address.empty()) {
    data +=
        ",\"description\":{\"componentType\":\"@ali/tdmod-od-pc-offer-description\",\"fields\":{"
        "\"detailUrl\":" +
        Quoted(description_address) + "}}";
  }
  data += "}";

  std::string offerDetail = "{\"offerId\":" + product.id +
                            ",\"featureAttributes\":" + FeatureAttributes(product) +
                            CategoryName(product);
  if (!description_address.empty()) offerDetail += ",\"detailUrl\":" + Quoted(description_address);
  offerDetail += "}";

  std::string html = PageHead(product);
  html += "<div id=\"root\" class=\"od-pc-layout\"></div>\n<script>\n";
  // The data is passed as an argument to an inline function whose result becomes window.context,
  // so it sits inside a call rather than after a plain assignment.
  html +=
      "window.contextPath='/default';window.context=(function(b,d){var "
      "c=d.result||{};if(c.global){c.global.contextPath=b}return d})(window.contextPath,{"
      "\"result\":{\"success\":true,\"data\":" +
      data + ",\"global\":{\"globalData\":{\"model\":{\"offerDetail\":" + offerDetail + "}}}}});\n";
  html += "</script>\n</body></html>\n";
  return html;
}

// The pages of the module framework: modules keyed by ID, each naming its component,
// and the data every module shares.
std::string RenderModulesPage(const FixtureProduct& product) {
  std::vector<std::string> modules;
  // Module IDs count up from a fixed base in the order modules are added, so a missing title or
  // price shifts the ID of every later module.
  const auto add = [&modules](const char* component, const std::string& data) {
    modules.push_back("\"" + std::to_string(1081181309101ULL + modules.size()) +
                      "\":{\"componentType\":\"@ali/tdmod-" + component + "\",\"data\":" + data +
                      "}");
  };
  if (!product.title.empty()) {
    add("od-pc-offer-title", "{\"title\":" + Quoted(product.title, true) + "}");
  }
  if (!product.price.empty()) {
    add("od-pc-offer-price",
        "{\"priceModel\":{\"currentPrices\":" + CurrentPrices(product.price) + "}}");
  }
  // The attributes module's data is a bare array, not an object.
  add("od-pc-attribute-new", FeatureAttributes(product));
  std::string mainPic = "{\"offerImgList\":" + QuotedList(GalleryWithSkuPictures(product));
  if (!product.video.empty()) {
    mainPic +=
        ",\"video\":{\"videoId\":" + product.id + ",\"videoUrl\":" + Quoted(product.video) + "}";
  }
  add("pc-od-main-pic", mainPic + "}");
  if (!product.description_images.empty()) {
    add("od-pc-offer-description",
        "{\"detailUrl\":" +
            Quoted(FixtureMarketplace::DescriptionAddress(product.id, PageLayout::kModules)) + "}");
  }
  add("od-pc-offer-cross", "{\"offerList\":[]}");

  std::string json = "{\"data\":{";
  for (std::size_t i = 0; i < modules.size(); ++i) json += (i > 0 ? "," : "") + modules[i];
  json += "},\"globalData\":{\"tempModel\":{\"offerId\":" + product.id;
  if (!product.title.empty()) json += ",\"offerTitle\":" + Quoted(product.title, true);
  // globalData holds the picture records and the options shared by all modules, with
  // orderParamModel appended inside it after skuModel.
  json += "},\"images\":" + ImageRecords(product) + ",\"skuModel\":{";
  if (!product.skus.empty()) json += "\"skuProps\":" + SkuPropsList(product) + SkuInfoMap(product);
  json += "}" + OrderParamModel(product) + "}}";

  return PageHead(product) + "<div id=\"app\"></div>\n<script>window.__INIT_DATA=" + json +
         ";</script>\n</body></html>\n";
}

// The page the marketplace gives a phone: components of its own in strict JSON,
// after the page's global settings.
std::string RenderPhonePage(const FixtureProduct& product) {
  std::vector<std::string> components;
  const auto add = [&components](const char* component, const std::string& data) {
    // Component keys here are 1, 2, 3… in the order the components are added.
    components.push_back("\"" + std::to_string(components.size() + 1) +
                         "\":{\"componentType\":\"@ali/" + component + "\",\"data\":" + data + "}");
  };
  // The video address is always present, as an empty JSON string when the product has no video.
  // skuImages lists only the options that have a picture.
  std::string mainPic = "{\"offerImgList\":" + QuotedList(GalleryWithSkuPictures(product)) +
                        ",\"videoUrl\":" + Quoted(product.video) + ",\"skuImages\":[";
  bool first = true;
  for (const auto& [name, image] : product.skus) {
    if (image.empty()) continue;
    mainPic += std::string(first ? "" : ",") + "{\"imgUrl\":" + Quoted(image) +
               ",\"name\":" + Quoted(name) + "}";
    first = false;
  }
  add("cmod-od-wap-main-pic", mainPic + "]}");
  if (!product.title.empty()) {
    add("cmod-od-wap-offer-title", "{\"title\":" + Quoted(product.title, true) + "}");
  }
  if (!product.price.empty()) {
    // The price module shows the first tier only; the order data has the range.
    add("cmod-od-wap-offer-price",
        "{\"priceModel\":{\"currentPrices\":" +
            CurrentPrices(product.price.substr(0, product.price.find('-'))) + "}}");
  }
  add("cmod-od-wap-offer-attribute", "{\"propsList\":" + FeatureAttributes(product) + "}");
  if (!product.description_images.empty()) {
    add("cmod-odw-basic-description",
        "{\"detailUrl\":" +
            Quoted(FixtureMarketplace::DescriptionAddress(product.id, PageLayout::kPhone)) + "}");
  }

  std::string json = "{\"data\":{";
  for (std::size_t i = 0; i < components.size(); ++i) json += (i > 0 ? "," : "") + components[i];
  json += "},\"globalData\":{\"tempModel\":{\"offerId\":" + product.id +
          "},\"images\":" + ImageRecords(product);
  // The full range goes only into the order data, so a reader that wants both ends must look
  // there.
  if (!product.price.empty()) {
    json += ",\"orderParamModel\":{\"orderParam\":{\"skuParam\":{\"skuRangePrices\":" +
            CurrentPrices(product.price) + "}}}";
  }
  json += "}}";

  // The data follows a separate assignment of global settings in the same script and ends with a
  // newline rather than a semicolon.
  return PageHead(product) +
         "<div id=\"app\"></div>\n<script>window.__GLOBAL_DADA={\"isWap\":true};\n"
         "window.__INIT_DATA=" +
         json + "\n</script>\n</body></html>\n";
}

// Today's description document: the HTML as a JSON string, its pictures written in
// each of the forms the marketplace uses, every address once.
std::string RenderCurrentDescription(const std::vector<std::string>& images) {
  std::string html =
      "<div class=\"detail-desc\"><p><span style=\"font-size:14px;\">商品详情，"
      "实拍图片</span></p><p>";
  for (std::size_t i = 0; i < images.size(); ++i) {
    const std::string& image = images[i];
    // Pictures cycle through three forms by index. Indices 0, 3, 6… are plain; 1, 4, 7… have no
    // scheme; 2, 5, 8… carry the real address only in data-lazyload-src.
    switch (i % 3) {
      case 0:
        html += "<img src=\"" + image + "\" alt=\"\"/>";
        break;
      case 1:  // protocol-relative
        // Only "https:" is removed, leaving "//host/path"; any other address is written unchanged.
        html += "<img src=\"" + (image.starts_with("https:") ? image.substr(6) : image) +
                "\" alt=\"\"/>";
        break;
      default:  // a placeholder until the picture scrolls into view
        html +=
            "<img src=\"data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///"
            "yH5BAEAAAAALAAAAAABAAEAAAIBRAA7\" data-lazyload-src=\"" +
            image + "\" alt=\"\"/>";
        break;
    }
  }
  // Unlike the classic document, the HTML goes through Quoted, so its own quotes are escaped and
  // the whole of it is one JSON string.
  return "var offer_details={\"content\":" + Quoted(html + "</p></div>") + "};";
}

}  // namespace

// Gives short names for failure kinds, used when an InjectedFailure is printed; any unlisted value
// prints as "?".
const char* FailureKindName(FailureKind kind) {
  switch (kind) {
    case FailureKind::kReset:
      return "reset";
    case FailureKind::kCutOff:
      return "cut off";
    case FailureKind::kUnavailable:
      return "503";
    case FailureKind::kTooManyRequests:
      return "429";
  }
  return "?";
}

// gtest finds PrintTo by argument type, so failures print as {address, kind, times} in assertion
// messages.
void PrintTo(const InjectedFailure& failure, std::ostream* out) {
  *out << "{" << failure.address << ", " << FailureKindName(failure.kind) << ", " << failure.times
       << "}";
}

// Routes the context's connections to the fixture server, then registers this object so that
// ApplySeams writes connect-to entries into the context itself.
MarketplaceSeams::MarketplaceSeams(FixtureMarketplace& marketplace, RunContext& context)
    : marketplace_(marketplace), context_(&context) {
  UseServer(context, marketplace.Server());
  {
    std::lock_guard lock(marketplace_.mutex_);
    // ApplySeams reads seams_ under this same mutex.
    marketplace_.seams_ = this;
  }
  marketplace_.ApplySeams();
}

// Without a context, environment_ holds an environment set up for the server, and ApplySeams
// writes the routing into TESSALY_CONNECT_TO instead.
MarketplaceSeams::MarketplaceSeams(FixtureMarketplace& marketplace)
    : marketplace_(marketplace), environment_(std::in_place, marketplace.Server()) {
  {
    std::lock_guard lock(marketplace_.mutex_);
    marketplace_.seams_ = this;
  }
  marketplace_.ApplySeams();
}

// Clears the registration so that later reachability changes no longer push routing. seams_ holds
// a single pointer, set by the most recently constructed instance.
MarketplaceSeams::~MarketplaceSeams() {
  std::lock_guard lock(marketplace_.mutex_);
  marketplace_.seams_ = nullptr;
}

FixtureMarketplace::FixtureMarketplace() {
  // The refusing socket is bound before any routing is produced, because ConnectToValue uses its
  // port.
  refusing_socket_ = BindRefusingSocket(refusing_port_);
  // A build without a web host asks no version text.
  if (hosts::kWebHost[0] == '\0') return;
  // The version text is read under the lock on each request, so SetVersionText affects every later
  // request. This handler is registered on server_ directly, so no failure is ever injected into
  // it.
  server_.Handle(hosts::kWebHost, kVersionPath, [this](const auto&, auto& response) {
    std::lock_guard lock(mutex_);
    response.set_content(version_text_, "text/plain");
  });
}

FixtureMarketplace::~FixtureMarketplace() {
  if (refusing_socket_ != kNoSocket) CloseSocket(refusing_socket_);
}

// Gallery addresses end in "_<number>.jpg", and WithSizeSuffix and ImageRecords insert their size
// suffixes before the ".jpg".
std::string FixtureMarketplace::GalleryImage(const std::string& id, int number) {
  return std::string("https://") + kImageHost + "/img/ibank/2019/" + id + "_" +
         std::to_string(number) + ".jpg";
}

std::string FixtureMarketplace::DescriptionImage(const std::string& id, int number) {
  return std::string("https://") + kImageHost + "/img/ibank/desc/" + id + "-" +
         std::to_string(number) + ".jpg";
}

std::string FixtureMarketplace::SkuImage(const std::string& id, int number) {
  return std::string("https://") + kImageHost + "/img/ibank/sku/" + id + "-" +
         std::to_string(number) + ".jpg";
}

std::string FixtureMarketplace::ImageBytes(const std::string& address) {
  // A JPEG start marker, then the address: distinct bytes for every picture.
  return std::string("\xFF\xD8\xFF\xE0", 4) + "fixture picture " + address;
}

std::string FixtureMarketplace::ProductPagePath(const std::string& id) {
  return "/offer/" + id + ".html";
}

std::string FixtureMarketplace::ProductLink(const std::string& id) {
  return std::string("https://") + hosts::kProductHost + ProductPagePath(id);
}

// The wall flag wins over the layout. Only the charset "gbk" converts the UTF-8 text; any other
// charset leaves the page in UTF-8.
std::string FixtureMarketplace::RenderPage(const FixtureProduct& product) {
  std::string html;
  if (product.wall) {
    html = RenderWall(product.charset);
  } else if (product.layout == PageLayout::kCurrent) {
    html = RenderCurrentPage(product);
  } else if (product.layout == PageLayout::kModules) {
    html = RenderModulesPage(product);
  } else if (product.layout == PageLayout::kPhone) {
    html = RenderPhonePage(product);
  } else {
    html = RenderClassicPage(product);
  }
  return product.charset == "gbk" ? Utf8ToGbk(html) : html;
}

// Returns empty without description pictures. The classic layout gets the script-wrapped form, and
// every other layout gets the three-form document.
std::string FixtureMarketplace::RenderDescription(const FixtureProduct& product) {
  if (product.description_images.empty()) return {};
  if (product.layout == PageLayout::kClassic) {
    return RenderClassicDescription(product.description_images);
  }
  return RenderCurrentDescription(product.description_images);
}

std::string FixtureMarketplace::LoginPageAddress() {
  return std::string("https://") + kLoginHost + kLoginPath;
}

std::string FixtureMarketplace::SliderPageAddress(const std::string& id) {
  // The token after "xd" is two digests of the id, with seeds 5 and 6, so one id always gives the
  // same address. The query carries the product path with its slashes URL-encoded.
  return ProductLink(id) + kSliderSuffix + "?x5secdata=xd" + HexDigest(5, id) + HexDigest(6, id) +
         "__bx__" + hosts::kProductHost + "%2Foffer%2F" + id + ".html&x5step=1";
}

// Returns a fixed page shaped like a slider check that does not depend on the product.
// RedirectProductPage serves it under any path ending in the slider suffix.
std::string FixtureMarketplace::RenderSliderPage() {
  return "<!DOCTYPE html>\n<html><head>\n<meta charset=\"utf-8\">\n<title>验证码拦截</title>\n"
         "</head><body>\n<div class=\"warning-text\">亲，请拖动下方滑块完成验证</div>\n"
         "<div id=\"nocaptcha\" class=\"nc-container\"></div>\n<script>\nwindow._config_ = "
         "{\"action\":\"captchacapslidev2\",\"HOST\":\"detail.1688.com/_____tmd_____\","
         "\"PATH\":\"/_____tmd_____/"
         "slide\",\"NCAPPKEY\":\"X83K__5x7x6am8q4u4v3g3z5btgik0u4b6u4g5\","
         "\"SECDATA\":\"xd5f3c0e8b2a7d41c9\"};\n</script>\n<form id=\"nc-form\" method=\"post\" "
         "action=\"/_____tmd_____/slide\"><input type=\"hidden\" name=\"x5secdata\" "
         "value=\"xd5f3c0e8b2a7d41c9\"/></form>\n</body></html>\n";
}

std::string FixtureMarketplace::MainVideo(const std::string& id) {
  return std::string("https://") + kVideoHost + "/play/u/2206506849531/p/1/e/6/t/1/3" + id + ".mp4";
}

// The CDN name is the last path segment without its query and extension, so ".../3120.mp4" gives
// "3120". If that is empty, a digest of the address is used instead. The auth key ends with two
// digests of the video address.
std::string FixtureMarketplace::VideoCdnAddress(const std::string& video) {
  const auto [host, path] = SplitAddress(video);
  std::string name = WithoutQuery(path).substr(WithoutQuery(path).rfind('/') + 1);
  name = name.substr(0, name.rfind('.'));
  if (name.empty()) name = HexDigest(3, video);
  return std::string("https://") + kVideoCdnHost + "/" + name +
         "/video.mp4?auth_key=1767225600-0-0-" + HexDigest(1, video) + HexDigest(2, video);
}

std::string FixtureMarketplace::VideoBytes(const std::string& video) {
  // An MP4 file type box, then the address: distinct bytes for every video.
  return std::string(
             "\0\0\0\x18"
             "ftypmp42\0\0\0\0mp42isom",
             24) +
         "fixture video " + video;
}

std::string FixtureMarketplace::DescriptionAddress(const std::string& id, PageLayout layout) {
  return "https://" + DescriptionHost(layout) + DescriptionPath(id, layout);
}

// The handler keeps the bytes through a shared pointer, so every request reads the same buffer. It
// is registered through Handle, so planned failures apply to it.
void FixtureMarketplace::ServeBytes(const std::string& address,
                                    std::shared_ptr<const std::string> bytes,
                                    const std::string& type) {
  const auto [host, path] = SplitAddress(address);
  Handle(host, path, [bytes = std::move(bytes), type](const auto&, auto& response) {
    response.set_content(*bytes, type);
  });
}

std::shared_ptr<FixtureMarketplace::PictureStall> FixtureMarketplace::StallPicture(
    const std::string& address) {
  // The stall flags are shared with the handler, so a test can see when the picture was asked for
  // and when its five-second stream ended.
  auto stall = std::make_shared<PictureStall>();
  const auto [host, path] = SplitAddress(address);
  // This is registered on server_ directly, so no failure is injected. The first chunk is 6 bytes;
  // each later call sleeps 20 ms and keeps the connection open until five seconds after the
  // request, then ends the stream.
  server_.Handle(host, path, [stall](const auto&, auto& response) {
    stall->asked = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    response.set_chunked_content_provider(
        "image/jpeg", [stall, until](std::size_t offset, httplib::DataSink& sink) {
          if (offset == 0) return sink.write("\xFF\xD8part", 6);
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
          if (std::chrono::steady_clock::now() < until) return true;
          stall->ended = true;
          return false;
        });
  });
  return stall;
}

// Registers everything a run may fetch for one product: the page, the description document when it
// has pictures, the video, and each gallery, description and option picture.
void FixtureMarketplace::AddProduct(const FixtureProduct& product) {
  SetProductPage(product.id, RenderPage(product));
  if (!product.description_images.empty()) {
    const std::string document = RenderDescription(product);
    // Today's documents are UTF-8, and say so only in the header.
    const std::string type =
        product.layout == PageLayout::kClassic ? "text/html" : "text/html; charset=utf-8";
    Handle(DescriptionHost(product.layout), DescriptionPath(product.id, product.layout),
           [document, type](const auto&, auto& response) { response.set_content(document, type); });
  }
  if (!product.video.empty()) ServeVideo(product.video);
  for (const std::string& image : product.gallery_images) ServeImage(image);
  for (const std::string& image : product.description_images) ServeImage(image);
  for (const auto& sku : product.skus) {
    if (!sku.second.empty()) ServeImage(sku.second);
  }
}

std::string FixtureMarketplace::ShareLink(const std::string& token) {
  return std::string("https://") + kShareHost + "/s/" + token;
}

// Without byScript, the share link redirects at once to a phone page address. With it, the link
// returns a page whose script replaces the location with another address, while the page's own
// anchor points elsewhere.
void FixtureMarketplace::AddShareLink(const std::string& token, const std::string& id,
                                      bool byScript) {
  if (!byScript) {
    const std::string phone = "https://m.1688.com/offer/" + id + ".html?src=share";
    Handle(kShareHost, "/s/" + token, [phone](const auto&, auto& response) {
      response.status = 302;
      response.set_header("Location", phone);
    });
    return;
  }
  const std::string page =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>阿里巴巴</title></head><body>"
      "<a href=\"/page/20260801.html\">打开</a><script>location.replace(\"https://"
      "detail.m.1688.com/page/index.html?offerId=" +
      id + "&spm=a\");</script></body></html>";
  Handle(kShareHost, "/s/" + token, [page](const auto&, auto& response) {
    response.set_content(page, "text/html; charset=utf-8");
  });
}

void FixtureMarketplace::SetProductPage(const std::string& id, const std::string& body) {
  // Every product page is sent as text/html with no charset in the header, so a reader must take
  // the charset from the page's meta tag.
  Handle(hosts::kProductHost, ProductPagePath(id),
         [body](const auto&, auto& response) { response.set_content(body, "text/html"); });
}

// Besides the redirect, this serves the target when it is the login page (a UTF-8 wall) or ends in
// the slider suffix; any other target gets no handler here.
void FixtureMarketplace::RedirectProductPage(const std::string& id, const std::string& location) {
  Handle(hosts::kProductHost, ProductPagePath(id), [location](const auto&, auto& response) {
    response.status = 302;
    response.set_header("Location", location);
  });
  const auto [host, path_and_query] = SplitAddress(location);
  const std::string path = WithoutQuery(path_and_query);
  // The match is made without the query, the same way the server matches paths.
  if (host == kLoginHost && path == kLoginPath) {
    const std::string page = RenderWall("utf-8");
    Handle(host, path, [page](const auto&, auto& response) {
      response.set_content(page, "text/html; charset=utf-8");
    });
  } else if (path.ends_with(kSliderSuffix)) {
    Handle(host, path, [](const auto&, auto& response) {
      response.set_content(RenderSliderPage(), "text/html; charset=utf-8");
    });
  }
}

// Only the handler registered in the constructor reads this, and that handler exists only when a
// web host is set.
void FixtureMarketplace::SetVersionText(const std::string& text) {
  std::lock_guard lock(mutex_);
  version_text_ = text;
}

// Changing reachability re-applies routing at once through a registered MarketplaceSeams. With
// none registered, it affects only later Seams() calls or a later registration.
void FixtureMarketplace::SetVersionReachable(bool reachable) {
  {
    std::lock_guard lock(mutex_);
    version_reachable_ = reachable;
  }
  ApplySeams();
}

void FixtureMarketplace::SetProductPagesReachable(bool reachable) {
  {
    std::lock_guard lock(mutex_);
    product_pages_reachable_ = reachable;
  }
  ApplySeams();
}

// Each address keeps one status. The old entry is removed first, and 0 removes without adding, so
// the real bytes are served again.
void FixtureMarketplace::SetImageStatus(const std::string& address, int status) {
  std::lock_guard lock(mutex_);
  std::erase_if(image_statuses_, [&](const auto& entry) { return entry.first == address; });
  if (status != 0) image_statuses_.emplace_back(address, status);
}

void FixtureMarketplace::ServeVideo(const std::string& video) {
  const auto [host, path] = SplitAddress(video);
  const std::string cdn = VideoCdnAddress(video);
  // When ExplicitStatus gives a positive value, the video host answers with it through AnswerBytes
  // and sends no redirect.
  Handle(host, WithoutQuery(path), [this, video, cdn](const auto&, auto& response) {
    const int status = ExplicitStatus(video);
    if (status > 0) return AnswerBytes(response, {}, "", status);
    response.status = 302;
    response.set_header("Location", cdn);
  });
  // The signed address is good only whole: without its key the CDN refuses.
  const auto [cdn_host, cdn_path] = SplitAddress(cdn);
  // The key is taken from the built address itself, so only a request carrying that exact value
  // gets the bytes; any other value gets 403.
  const std::string key = cdn_path.substr(cdn_path.find("auth_key=") + 9);
  Handle(cdn_host, WithoutQuery(cdn_path), [this, video, key](const auto& request, auto& response) {
    if (request.get_param_value("auth_key") != key) return AnswerBytes(response, {}, "", 403);
    const int status = ExplicitStatus(video);
    // At the CDN, only a cut-off set for the video applies; other statuses get the full bytes
    // here.
    AnswerBytes(response, VideoBytes(video), "video/mp4", status == kCutOff ? kCutOff : 0);
  });
}

void FixtureMarketplace::ServeImage(const std::string& address) {
  const auto [host, path] = SplitAddress(address);
  Handle(host, path, [this, address](const auto&, auto& response) {
    AnswerBytes(response, ImageBytes(address), "image/jpeg", ExplicitStatus(address));
  });
}

// Scans the whole list and keeps the last match. SetImageStatus keeps at most one entry per
// address, and 0 means no status is set.
int FixtureMarketplace::ExplicitStatus(const std::string& address) const {
  std::lock_guard lock(mutex_);
  int status = 0;
  for (const auto& [failing, code] : image_statuses_) {
    if (failing == address) status = code;
  }
  return status;
}

void FixtureMarketplace::SetDelay(std::chrono::milliseconds delay) { server_.SetDelay(delay); }

// Clamps the percent to 0–100 and clears the record of failures served, so with a new seed every
// address starts again at its full count.
void FixtureMarketplace::SetTransientFailures(int percent, std::uint32_t seed) {
  std::lock_guard lock(mutex_);
  failure_percent_ = std::clamp(percent, 0, 100);
  failure_seed_ = seed;
  injected_.clear();
  injected_index_.clear();
}

std::optional<InjectedFailure> FixtureMarketplace::PlannedFailure(
    const std::string& address) const {
  std::lock_guard lock(mutex_);
  return PlannedFailureLocked(address);
}

std::optional<InjectedFailure> FixtureMarketplace::PlannedFailureLocked(
    const std::string& address) const {
  // The hash decides everything: hash % 100 below the percent selects the address, hash / 200 % 4
  // picks the kind, and 1 + hash / 100 % 2 gives the count (1 or 2). For example, hash 1234 at 50
  // percent: 34 < 50 fails, the kind index is 6 % 4 = 2 (kUnavailable), and times is 1 + 12 % 2 =
  // 1.
  const std::uint64_t hash = FailureHash(failure_seed_, address);
  if (static_cast<int>(hash % 100) >= failure_percent_) return std::nullopt;
  constexpr FailureKind kKinds[] = {FailureKind::kReset, FailureKind::kCutOff,
                                    FailureKind::kUnavailable, FailureKind::kTooManyRequests};
  return InjectedFailure{address, kKinds[(hash / 200) % 4], 1 + static_cast<int>(hash / 100 % 2)};
}

std::vector<InjectedFailure> FixtureMarketplace::InjectedFailures() const {
  std::lock_guard lock(mutex_);
  return injected_;
}

// The first time a planned address is asked for, a record with count 0 is added and indexed by
// address. Each call then counts one failure until the planned count is reached, after which the
// address is answered normally.
std::optional<FailureKind> FixtureMarketplace::TakeFailure(const std::string& address) {
  std::lock_guard lock(mutex_);
  const std::optional<InjectedFailure> plan = PlannedFailureLocked(address);
  if (!plan) return std::nullopt;
  const auto [found, added] = injected_index_.try_emplace(address, injected_.size());
  if (added) injected_.push_back({address, plan->kind, 0});
  InjectedFailure& injected = injected_[found->second];
  if (injected.times >= plan->times) return std::nullopt;
  ++injected.times;
  return plan->kind;
}

void FixtureMarketplace::Handle(const std::string& host, const std::string& path,
                                FixtureServer::Handler handler) {
  // Each handler registered here asks TakeFailure first, using the address rebuilt from scheme,
  // host and target. A planned failure therefore hits the first one or two requests for that
  // address, and the real handler answers after that.
  server_.Handle(host, path,
                 [this, host, handler = std::move(handler)](const httplib::Request& request,
                                                            httplib::Response& response) {
                   const std::optional<FailureKind> failure =
                       TakeFailure(RequestedAddress(request, host));
                   if (!failure) return handler(request, response);
                   switch (*failure) {
                     case FailureKind::kReset:
                       // A reset works only when the server's socket is found; the 500 answer is
                       // then written to a socket that has already been shut down.
                       if (CloseBeforeAnswer(request)) {
                         response.status = 500;
                         response.set_content("closed before this answer", "text/plain");
                         return;
                       }
                       // No socket to close: a cut-off is the nearest failure left.
                       [[fallthrough]];
                     case FailureKind::kCutOff:
                       // The real answer is built first so that CutOff can send half of it while
                       // declaring the full length.
                       handler(request, response);
                       CutOff(response);
                       return;
                     case FailureKind::kUnavailable:
                       response.status = 503;
                       response.set_content(ErrorPage(503, "Service Unavailable"), "text/html");
                       return;
                     case FailureKind::kTooManyRequests:
                       response.status = 429;
                       // Retry-After of one second tells the client when it may ask again.
                       response.set_header("Retry-After", "1");
                       response.set_content(ErrorPage(429, "Too Many Requests"), "text/html");
                       return;
                   }
                 });
}

std::string FixtureMarketplace::ConnectToValue() const {
  std::string value;
  {
    std::lock_guard lock(mutex_);
    // The first entry that names the host wins over the catch-all ones.
    if (!version_reachable_ && hosts::kWebHost[0] != '\0') {
      value =
          std::string(hosts::kWebHost) + ":80:127.0.0.1:" + std::to_string(refusing_port_) + ",";
    }
    if (!product_pages_reachable_) {
      value += std::string(hosts::kProductHost) +
               ":443:127.0.0.1:" + std::to_string(refusing_port_) + ",";
    }
  }
  return value + server_.ConnectToValue();
}

// Builds the routing and the test CA file from the current state, for use without a registered
// MarketplaceSeams.
ConnectionSeams FixtureMarketplace::Seams() const {
  return {ConnectToEntries(ConnectToValue()), TestCaFile()};
}

void FixtureMarketplace::ApplySeams() const {
  // The context pointer is read under the lock, but ConnectToValue is called only after the lock
  // is released, because it locks the same mutex itself.
  RunContext* context = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (seams_ == nullptr) return;
    context = seams_->context_;
  }
  if (context != nullptr) {
    context->transfers.seams.connectTo = ConnectToEntries(ConnectToValue());
  } else {
    SetEnvironment("TESSALY_CONNECT_TO", ConnectToValue());
  }
}

// Returns the paths the fixture server recorded for one host, in the order Requests() gives them.
std::vector<std::string> FixtureMarketplace::PathsRequested(const std::string& host) const {
  std::vector<std::string> paths;
  for (const RecordedRequest& request : server_.Requests()) {
    if (request.host == host) paths.push_back(request.path);
  }
  return paths;
}

// Produces one entry per product-page request, with nullopt when the request sent no Cookie
// header, so tests can see which requests carried cookies.
std::vector<std::optional<std::string>> FixtureMarketplace::ProductPageCookies() const {
  std::vector<std::optional<std::string>> cookies;
  for (const RecordedRequest& request : server_.Requests()) {
    if (request.host != hosts::kProductHost) continue;
    const auto found = request.headers.find("Cookie");
    cookies.push_back(found == request.headers.end() ? std::nullopt : std::optional(found->second));
  }
  return cookies;
}

}  // namespace tessaly::testing
