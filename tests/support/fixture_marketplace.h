#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "collect/product_page.h"
#include "support/fixture_server.h"
#include "support/native_socket.h"

// A stand-in for the marketplace and the program's own web host, on loopback: the
// version text, product pages in the marketplace's shapes, description documents and
// images, all under their real host names (reached through the connection seams).
namespace tessaly::testing {

// An option's offer on today's pages: its price, its promotion price ("" for none)
// and its stock.
struct FixtureOffer {
  std::string price;
  std::string discountPrice;
  int stock = 0;
};

// One product, in UTF-8; the page is rendered in `charset` and in `layout`, and every
// layout shows the same title, price, item number, pictures and options. What an
// empty value leaves out is named for the classic layout; the others leave out the
// data that holds it.
struct FixtureProduct {
  std::string id;           // twelve digits
  std::string title;        // empty: the page has no og:title at all
  std::string price;        // empty: no og:product:price; "2.30-20.52": a price range
  std::string item_number;  // empty: no "货号:" in the page
  // Full-size picture addresses (see GalleryImage); the classic page lists each with
  // a size suffix (".400x400") before its extension, as the marketplace did.
  std::vector<std::string> gallery_images;
  // Picture addresses of the description document; empty: no data-tfs-url at all.
  std::vector<std::string> description_images;
  // Option name and picture address ("" for an option without a picture).
  std::vector<std::pair<std::string, std::string>> skus;
  std::string charset = "gbk";  // "gbk" or "utf-8"
  bool wall = false;            // the login wall instead of the page
  PageLayout layout = PageLayout::kClassic;
  // The main video's address (see MainVideo); empty: none. Only the current and
  // modules pages name it: the classic page has no place for a video.
  std::string video;

  // What a seller lists; only the current and modules pages carry it (the classic
  // page names the options only).
  // Per option of `skus`, each sold in the one size 均码: its offer, in the
  // skuInfoMap keyed "<name>&gt;均码". Empty: the page has no skuInfoMap.
  std::vector<FixtureOffer> skuOffers;
  // Attributes listed after the brand, 货号 and 产地 that every page lists.
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string beginAmount;  // the least order; empty: no order parameters at all
  // (least amount, price) when the price goes by quantity (rangePrice; the offers'
  // prices are then not shown); empty: each option has its own price (skuPrice).
  std::vector<std::pair<std::string, std::string>> priceTiers;
  std::string category;  // empty: none named
};

// How an answer fails for a while, as a client sees it; each is worth trying again.
enum class FailureKind {
  // The connection closes before any answer: no status line at all. On a reused
  // connection libcurl sends the request again by itself, once, before it reports
  // anything, so such a failure can be spent without the caller seeing it.
  kReset,
  kCutOff,           // the status and the whole Content-Length, then half the body and close
  kUnavailable,      // HTTP 503 with an HTML error page
  kTooManyRequests,  // HTTP 429 with "Retry-After: 1" and an HTML error page
};

// "reset", "cut off", "503" or "429", for test messages and tables.
const char* FailureKindName(FailureKind kind);

struct InjectedFailure {
  std::string address;  // "https://host/path?query", as the client asked for it
  FailureKind kind;
  int times;  // how many answers failed so far (of a plan: how many will fail)
  bool operator==(const InjectedFailure&) const = default;
};
// For the messages of failed expectations.
void PrintTo(const InjectedFailure& failure, std::ostream* out);

class FixtureMarketplace;

// Points the client at the marketplace for its lifetime, following
// SetVersionReachable and SetProductPagesReachable while it lives: the runs of
// `context` (with short retry waits), or without one, the programs the test starts
// (through the environment their main reads, as ChildProgramSeams). A change of
// reachability reaches a context's next request, so it is made between runs or
// from the run's own thread.
class MarketplaceSeams {
 public:
  MarketplaceSeams(FixtureMarketplace& marketplace, RunContext& context);
  explicit MarketplaceSeams(FixtureMarketplace& marketplace);
  ~MarketplaceSeams();
  MarketplaceSeams(const MarketplaceSeams&) = delete;
  MarketplaceSeams& operator=(const MarketplaceSeams&) = delete;

 private:
  friend class FixtureMarketplace;
  FixtureMarketplace& marketplace_;
  RunContext* context_ = nullptr;
  std::optional<ChildProgramSeams> environment_;
};

class FixtureMarketplace {
 public:
  // Answers the version text "1".
  FixtureMarketplace();
  ~FixtureMarketplace();
  FixtureMarketplace(const FixtureMarketplace&) = delete;
  FixtureMarketplace& operator=(const FixtureMarketplace&) = delete;

  // Serves the product's page, its description document and its pictures.
  void AddProduct(const FixtureProduct& product);
  // Serves `body` as the page of product `id`, as it is.
  void SetProductPage(const std::string& id, const std::string& body);
  // The page of product `id` answers 302 to `location` instead. A location at the
  // login page (LoginPageAddress) or at a slider check (SliderPageAddress, or any
  // path ending in "/_____tmd_____/punish") is served too, as the marketplace
  // serves it.
  void RedirectProductPage(const std::string& id, const std::string& location);
  // The exact body of the version text.
  // A share link of the phone app, https://qr.1688.com/s/<token>, that leads to the
  // product: by a redirect to its phone page, or (`byScript`) by a page that sends
  // the browser on by script. A token never added is not found.
  void AddShareLink(const std::string& token, const std::string& id, bool byScript);
  static std::string ShareLink(const std::string& token);
  static constexpr char kShareHost[] = "qr.1688.com";
  void SetVersionText(const std::string& text);
  // Unreachable: connections to the version text's host are refused.
  void SetVersionReachable(bool reachable);
  // Unreachable: connections to the product pages' host are refused (the network
  // gone, as far as the run can tell). A connection still open from before is not
  // reused, since it leads elsewhere.
  void SetProductPagesReachable(bool reachable);
  // Answers the picture with this status and an HTML error page (0: serve it again;
  // kCutOff: status 200, then the connection closes after half the picture). For a
  // main video the video's own address answers the status; kCutOff cuts off the
  // CDN's answer.
  static constexpr int kCutOff = -1;
  void SetImageStatus(const std::string& address, int status);

  // Every answer, the version text and "not found" included, waits this long
  // after its request has arrived, like a marketplace across the country.
  void SetDelay(std::chrono::milliseconds delay);
  // About `percent` in a hundred of the addresses the marketplace serves itself
  // (product pages, description documents, pictures; never the version text) fail
  // once or twice, in one of the FailureKind ways, and are then served normally.
  // Which addresses, how and how often follows from (seed, address) alone, so that
  // runs repeat whatever order their requests come in. Starts the counts anew;
  // 0 stops it. Explicit failures (SetImageStatus) come after these are spent.
  void SetTransientFailures(int percent, std::uint32_t seed);
  // What SetTransientFailures holds for an address the marketplace serves;
  // nullopt: it is served normally from the first request.
  std::optional<InjectedFailure> PlannedFailure(const std::string& address) const;
  // The failures answered so far, in the order of their first answer.
  std::vector<InjectedFailure> InjectedFailures() const;

  // Picture addresses of the shapes the pages use; distinct for distinct arguments.
  static std::string GalleryImage(const std::string& id, int number);
  static std::string DescriptionImage(const std::string& id, int number);
  static std::string SkuImage(const std::string& id, int number);
  // The bytes served for a picture address.
  static std::string ImageBytes(const std::string& address);
  // A main video address of the marketplace's shape, on its video host; distinct for
  // distinct IDs.
  static std::string MainVideo(const std::string& id);
  // Where the video address leads (302): its signed address on the CDN, which alone
  // serves the video, and only with its auth_key.
  static std::string VideoCdnAddress(const std::string& video);
  // The bytes served for the video the page names as `video`.
  static std::string VideoBytes(const std::string& video);
  // The page in the bytes it is served with (GBK or UTF-8).
  static std::string RenderPage(const FixtureProduct& product);
  // The description document the page names, as it is served: ASCII for the
  // classic layout, UTF-8 (declared in the Content-Type) for the others. Empty for
  // a product without description pictures.
  static std::string RenderDescription(const FixtureProduct& product);
  // The login page a visitor taken for a scraper is sent to, and a slider check
  // that stands between such a visitor and the page of product `id`.
  static std::string LoginPageAddress();
  static std::string SliderPageAddress(const std::string& id);
  // The slider check: "_____tmd_____", "x5secdata" and "nocaptcha", no product.
  static std::string RenderSliderPage();
  static std::string ProductPagePath(const std::string& id);  // "/offer/<id>.html"
  // The page's whole address on the marketplace's host, as a user pastes it.
  static std::string ProductLink(const std::string& id);
  // Where the page of a product with description pictures says its document is; the
  // classic layout names another host than the others.
  static std::string DescriptionAddress(const std::string& id,
                                        PageLayout layout = PageLayout::kClassic);
  // Serves these bytes at the address (any host the seams lead here); shared, so one
  // picture can stand behind many addresses.
  void ServeBytes(const std::string& address, std::shared_ptr<const std::string> bytes,
                  const std::string& type);

  // Answers the picture with its first bytes and then nothing more, for up to five
  // seconds: a transfer under way when a run is stopped. `asked` turns true once
  // the picture is asked for, `ended` once the five seconds have run out, so a test
  // can tell that a stop came first, however slow the machine.
  struct PictureStall {
    std::atomic<bool> asked{false};
    std::atomic<bool> ended{false};
  };
  std::shared_ptr<PictureStall> StallPicture(const std::string& address);

  FixtureServer& Server() { return server_; }
  // TESSALY_CONNECT_TO's value for this marketplace.
  std::string ConnectToValue() const;
  // The seams that lead a request to this marketplace as it is now reachable.
  ConnectionSeams Seams() const;
  std::vector<RecordedRequest> Requests() const { return server_.Requests(); }
  // Paths (with queries) requested of `host`, in order.
  std::vector<std::string> PathsRequested(const std::string& host) const;
  // The "Cookie" header of every product page request, in order; nullopt: none sent.
  std::vector<std::optional<std::string>> ProductPageCookies() const;

 private:
  friend class MarketplaceSeams;
  void ServeImage(const std::string& address);
  void ServeVideo(const std::string& video);
  // What SetImageStatus holds for the address; 0: none.
  int ExplicitStatus(const std::string& address) const;
  void ApplySeams() const;
  // server_.Handle for what the marketplace serves itself, with the transient
  // failures in front.
  void Handle(const std::string& host, const std::string& path, FixtureServer::Handler handler);
  // The kind of failure this request is to get, counted as answered; nullopt when
  // it is to be served normally.
  std::optional<FailureKind> TakeFailure(const std::string& address);
  std::optional<InjectedFailure> PlannedFailureLocked(const std::string& address) const;

  mutable std::mutex mutex_;
  std::string version_text_ = "1";
  bool version_reachable_ = true;
  bool product_pages_reachable_ = true;
  NativeSocket refusing_socket_ = kNoSocket;  // bound, never listening: connections are refused
  int refusing_port_ = 0;
  MarketplaceSeams* seams_ = nullptr;
  std::vector<std::pair<std::string, int>> image_statuses_;
  int failure_percent_ = 0;
  std::uint32_t failure_seed_ = 0;
  std::vector<InjectedFailure> injected_;
  std::map<std::string, std::size_t> injected_index_;  // address → its entry in injected_
  // Last, so that it stops serving before the values its handlers read are gone.
  FixtureServer server_;
};

}  // namespace tessaly::testing
