#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/event_pump.h"
#include "base/text.h"
#include "collect/failure_report.h"
#include "collect/product_links.h"
#include "collect/product_page.h"
#include "collect/run_context.h"
#include "collect/run_observer.h"
#include "collect/run_request.h"
#include "collect/run_settings.h"
#include "text/pattern_matcher.h"

namespace tessaly {

// Declared only: the front ends that see the run's state need not see libcurl.
class TransferEngine;

// A picture asked of the engine and not yet settled.
struct PendingPicture {
  std::uint64_t ticket;  // TransferEngine::Ticket
  Text address;
  Text path;
  int product;  // the ProductIndex it belongs to
};

// What kept a product from coming out whole.
enum class ProductFailure {
  kPage,           // its page did not arrive whole
  kUnread,         // its page came but named no product
  kPicture,        // a picture did not arrive
  kWrite,          // a file or folder could not be written
  kStopped,        // the run was stopped while its pictures came
  kTooLarge,       // its page's data was too large to read
  kNoMainPicture,  // its page names no main picture
};

// How far one product of the run has come, until it is complete or not, and what
// the category's product list is to say of it.
struct ProductProgress {
  int index = 0;  // its ProductIndex, once it is finished
  Text id;
  std::string boxes;
  int failures = 0;
  int pendingPictures = 0;
  bool stepsDone = false;
  // The first kind of failure, and how many of the kinds the list counts.
  std::optional<ProductFailure> firstFailure;
  int pictureFailures = 0;
  int writeFailures = 0;
  bool metWall = false;
  bool networkRefused = false;  // the wall was the refusal of the whole network
  // As its page gave them (GBK), and its folder in the category folder.
  Text link;
  Text title;
  Text itemNumber;
  Text price;
  Text folderName;
  // Its options and attributes, for the category's tables beside the list.
  ProductListing listing;
  std::time_t finished = 0;
};

// The ProductIndex of a failure that belongs to the run, not to any one product.
inline constexpr int kNoProduct = 0;

// One product of the run, from its link to its last step: made when the run comes to
// the product, its page's part set once by the product step, and never changed in
// meaning afterwards. The next product starts from a new one.
// NOLINTBEGIN(readability-identifier-naming): the fields bear the names the run's
// steps are written in, as RunState's do.
struct ProductState {
  int ProductIndex = 0;  // 1-based, in the order the link box names the products
  Text MatchedText;      // the product id and ".html", whatever form its link had
  Text ProductId;        // the whole run of digits the link names
  // ProductId made safe as a file name: the information file's and the kept page's.
  Text ProductFileStem;
  Text PageAddress;
  Text CookieText;
  Text PageText;
  // The page, read once by the product step; the steps after it take what they need
  // from here and never read the page text themselves.
  ProductPage Page;
  Text ProductFolderName;  // the title made safe as a folder name
  // The page arrived whole and was read with its title: what it lacks, it lacks.
  bool PageReadWhole = false;
};
// NOLINTEND(readability-identifier-naming)

// The pictures the run has asked for and written: settled in the order asked, so
// that the files are the same however many come at once.
struct PictureQueue {
  // The run's download engine, which the run settles the steps' pictures from while
  // it goes on; null when a step runs on its own, which then brings one for its
  // pictures and settles them before it returns.
  TransferEngine* engine = nullptr;
  std::deque<PendingPicture> pending;
  // Every picture file this run has written: its path, and the address of the
  // picture written there whole (empty for a placeholder or a part). A file this
  // run wrote holds no picture worth keeping for another product.
  std::map<Text, Text> written;
};

// What the run owes an account of: how far each product has come, and what failed.
struct RunLedger {
  // The products not yet finished, by ProductIndex.
  std::map<int, ProductProgress> products;
  // What failed, for the collector's lines, the app's box and the run's log.
  FailureReport failures;
};

// How the run treats the marketplace's product pages across products: their pace,
// and what the first ones told of the network.
struct PageTraffic {
  std::mt19937 random{std::random_device{}()};
  // When the last product page request started.
  std::optional<std::chrono::steady_clock::time_point> lastStart;
  // A cookie file too large to read is told once a run, not once a product.
  bool cookieFileTooLargeTold = false;
  // Some product page of this run heard from a server; until then a page that fails
  // at the connection means the network is down (the version text, description
  // documents and pictures prove nothing about the marketplace).
  bool answered = false;
  // The product step stopped the run for that.
  bool networkDown = false;
};

// One collection run's working values, by owner: made when the run starts and
// released when it ends. Each step takes the part it works on.
// NOLINTBEGIN(readability-identifier-naming): the parts bear the names the run's
// steps are written in.
struct RunState {
  RunState(const RunRequest& request, RunObserver& events)
      : Request(request),
        Context(*request.context),
        Events(events),
        Pump([&events] { events.ProcessEvents(); }) {}

  // What the run was asked to do, and what it shares with its front end: folders,
  // cookies, the stop, the seams.
  const RunRequest& Request;
  RunContext& Context;
  // Where the run tells what happens: its front end and the listeners that keep its
  // files.
  RunObserver& Events;
  // The front end's pending events, let through while a request waits.
  EventPump Pump;
  // Given by the collector (its options over the file), read from the file by the app.
  RunSettings Settings;
  Text CategoryFolder;  // relative to the run directory, always ends with a separator
  // The folders the run writes into whose leftovers of runs that ended mid-way
  // have been removed (SweepFolder).
  std::set<Text> SweptFolders;

  PictureQueue Pictures;
  RunLedger Ledger;
  PageTraffic Pages;
  // The product the run is at.
  ProductState Product;
};
// NOLINTEND(readability-identifier-naming)

}  // namespace tessaly
