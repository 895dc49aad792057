/*
 * Runs every transfer of a run on one I/O thread with a libcurl multi handle. Callers hand work
 * over under `mutex_`: pictures go through `submitted_`, and blocking page transfers go through
 * `blocking_submitted_`. Wake interrupts the thread's poll. Loop moves that work into containers
 * only the I/O thread touches (`waiting_`, `active_`, `active_blocking_`), starts due pictures up
 * to `jobs_`, and routes each finished handle by its CURLOPT_PRIVATE slot. Results come back into
 * `finished_` and `retry_events_`, and `changed_` is notified, which wakes WaitForPicture and
 * Perform.
 */
#include "http/transfer_engine.h"

#include <algorithm>
#include <atomic>

#include "http/connection_seams.h"
#include "http/curl_transfer.h"
#include "http/download_request.h"
#include "http/redirect_chain.h"
#include "http/retry_policy.h"

namespace tessaly {
namespace {

using Clock = std::chrono::steady_clock;

// The longest the I/O thread sleeps: how soon it sees a stop requested.
constexpr auto kLongestPoll = std::chrono::milliseconds(50);

// Any 2xx status counts; this decides whether a body is written and kept.
bool IsSuccess(long status) { return status >= 200 && status <= 299; }

// libcurl is initialised (with the process's share) before the multi handle exists.
CURLM* NewMulti() {
  NewCurlEasy();
  return curl_multi_init();
}

}  // namespace

// What CURLOPT_PRIVATE of a transfer on the engine points to.
struct TransferSlot {
  // Tells the loop which derived type the CURLOPT_PRIVATE pointer really is, so it can static_cast
  // safely to Blocking or Picture.
  bool blocking;
};

// Lives on the stack of the thread that called Perform; that thread waits until `done` is set, so
// the pointer stays valid while the I/O thread holds it.
struct TransferEngine::Blocking : TransferSlot {
  explicit Blocking(CURL* handle) : TransferSlot{true}, easy(handle) {}
  CURL* easy;
  CURLcode result = CURLE_OK;
  bool done = false;  // under the engine's mutex
};

struct TransferEngine::Picture : TransferSlot {
  Picture(Ticket number, Text from, Text to, std::size_t cap)
      : TransferSlot{false},
        ticket(number),
        address(std::move(from)),
        path(std::move(to)),
        bodyCap(cap) {}

  Ticket ticket;
  Text address;
  Text path;
  std::size_t bodyCap;  // 0: the engine's limits
  int tries = 0;
  // Before this time StartDue leaves the picture waiting; the default value makes a first try due
  // at once.
  Clock::time_point due;
  // The try under way; all of it is made afresh for the next try.
  std::unique_ptr<CurlEasy> easy;
  std::unique_ptr<CurlList> connectTo;
  std::unique_ptr<CurlList> headers;
  std::unique_ptr<TransferState> state;
  std::unique_ptr<RedirectChain> chain;
  std::unique_ptr<FileWriter> file;
  std::string head;  // the first bytes of the try's body
};

CURLcode PerformTransfer(CURL* easy, TransferEngine* engine) {
  if (engine != nullptr) return engine->Perform(easy);
  return curl_easy_perform(easy);
}

// Thread start comes in the constructor body, after every member that Loop reads has been
// initialised.
TransferEngine::TransferEngine(int jobs, int retries, const StopSignal& stop, TransferLimits limits,
                               const FileSeams* seams)
    : jobs_(std::max(1, jobs)),
      retries_(std::max(0, retries)),
      stop_(stop),
      limits_(limits),
      seams_(seams),
      multi_(NewMulti()),
      random_(std::random_device{}()) {
  thread_ = std::thread([this] { Loop(); });
}

// The shutdown flag is set under the lock before the wake-up, so the loop sees it on its next
// pass; it then runs StopEverything and returns. The multi handle is cleaned up only after the
// thread has joined.
TransferEngine::~TransferEngine() {
  {
    std::lock_guard lock(mutex_);
    shutdown_ = true;
  }
  Wake();
  thread_.join();
  if (multi_ != nullptr) curl_multi_cleanup(multi_);
}

void TransferEngine::Wake() {
  // curl_multi_wakeup cuts short the thread's curl_multi_poll, so new work is seen without waiting
  // out kLongestPoll.
  if (multi_ != nullptr) curl_multi_wakeup(multi_);
}

TransferEngine::Ticket TransferEngine::SubmitPicture(const Text& address, const Text& path,
                                                     std::size_t bodyCap) {
  Ticket ticket = 0;
  {
    std::lock_guard lock(mutex_);
    // Tickets start at 1 and only increase, so ticket order is submission order; the retry queue
    // relies on this.
    ticket = next_ticket_++;
    submitted_.push_back(std::make_unique<Picture>(ticket, address, path, bodyCap));
  }
  Wake();
  return ticket;
}

PictureDownload TransferEngine::WaitForPicture(
    Ticket ticket, const std::function<void(const RetryEvent&)>& onRetry) {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Retry events of every picture are delivered before the result, with the lock released so
    // `onRetry` can call back into the engine; the loop then checks again from the top.
    if (!retry_events_.empty()) {
      std::vector<RetryEvent> events;
      events.swap(retry_events_);
      lock.unlock();
      for (const RetryEvent& event : events) {
        if (onRetry) onRetry(event);
      }
      lock.lock();
      continue;
    }
    const auto found = finished_.find(ticket);
    if (found != finished_.end()) {
      // Each ticket's result is handed out once, and its entry is erased.
      PictureDownload download = std::move(found->second);
      finished_.erase(found);
      return download;
    }
    changed_.wait(lock);
  }
}

bool TransferEngine::PictureDone(Ticket ticket) {
  std::lock_guard lock(mutex_);
  return finished_.contains(ticket);
}

CURLcode TransferEngine::Perform(CURL* easy) {
  Blocking blocking(easy);
  {
    std::lock_guard lock(mutex_);
    blocking_submitted_.push_back(&blocking);
  }
  Wake();
  std::unique_lock lock(mutex_);
  // Woken by the notify_all of the I/O thread; the predicate guards against spurious wake-ups.
  changed_.wait(lock, [&blocking] { return blocking.done; });
  return blocking.result;
}

void TransferEngine::Loop() {
  // Without a multi handle, the loop answers every request at once instead: blocking ones with
  // CURLE_OUT_OF_MEMORY, pictures with an empty PictureDownload (status 0). Wake does nothing
  // then, so the wait_for below polls for shutdown.
  if (multi_ == nullptr) {
    // Without a multi handle nothing can be fetched: every request fails at once.
    for (;;) {
      std::unique_lock lock(mutex_);
      for (Blocking* blocking : blocking_submitted_) {
        blocking->result = CURLE_OUT_OF_MEMORY;
        blocking->done = true;
      }
      blocking_submitted_.clear();
      for (auto& picture : submitted_) finished_[picture->ticket] = PictureDownload{};
      submitted_.clear();
      changed_.notify_all();
      if (shutdown_) return;
      changed_.wait_for(lock, kLongestPoll);
    }
  }
  for (;;) {
    bool shutdown = false;
    std::vector<Blocking*> newBlocking;
    {
      std::lock_guard lock(mutex_);
      // From here on, the submitted pictures belong to the I/O thread alone.
      for (auto& picture : submitted_) waiting_.push_back(std::move(picture));
      submitted_.clear();
      newBlocking.assign(blocking_submitted_.begin(), blocking_submitted_.end());
      blocking_submitted_.clear();
      shutdown = shutdown_;
    }
    for (Blocking* blocking : newBlocking) {
      curl_easy_setopt(blocking->easy, CURLOPT_PRIVATE, static_cast<TransferSlot*>(blocking));
      if (curl_multi_add_handle(multi_, blocking->easy) == CURLM_OK) {
        active_blocking_.push_back(blocking);
      } else {
        std::lock_guard lock(mutex_);
        blocking->result = CURLE_FAILED_INIT;
        blocking->done = true;
        changed_.notify_all();
      }
    }
    // While a stop stays requested, StopEverything runs on every pass, so anything submitted later
    // is finished as stopped at once.
    if (shutdown || stop_.Requested()) {
      StopEverything();
      if (shutdown) return;
    }
    // Starting due pictures before curl_multi_perform gets their first bytes moving in this same
    // pass.
    StartDue(Clock::now());

    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* easy = message->easy_handle;
      const CURLcode code = message->data.result;
      TransferSlot* slot = nullptr;
      curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&slot));
      // The handle leaves the multi before being routed; PictureTransferEnded adds it back when
      // the chain has another hop.
      curl_multi_remove_handle(multi_, easy);
      if (slot != nullptr && slot->blocking) {
        auto* blocking = static_cast<Blocking*>(slot);
        std::erase(active_blocking_, blocking);
        std::lock_guard lock(mutex_);
        blocking->result = code;
        blocking->done = true;
        changed_.notify_all();
      } else if (slot != nullptr) {
        PictureTransferEnded(*static_cast<Picture*>(slot), code);
      }
    }
    const Clock::time_point now = Clock::now();
    // A second StartDue fills the slots that transfers just freed.
    StartDue(now);

    // Asleep until a socket moves, a request arrives (Wake), or the next retry is due.
    auto sleep = std::chrono::duration_cast<std::chrono::milliseconds>(kLongestPoll);
    // Retry times matter only when a slot is free; otherwise a finishing transfer wakes the poll
    // anyway. A picture due in 20 ms shortens the sleep to 20 ms, and one already due makes it 0.
    if (static_cast<int>(active_.size()) < jobs_) {
      for (const auto& picture : waiting_) {
        const auto until =
            std::chrono::duration_cast<std::chrono::milliseconds>(picture->due - now);
        sleep = std::clamp(until, std::chrono::milliseconds(0), sleep);
      }
    }
    curl_multi_poll(multi_, nullptr, 0, static_cast<int>(sleep.count()), nullptr);
  }
}

// The earliest pictures first, as they were asked for; one whose retry is not due
// yet lets the later ones go ahead.
void TransferEngine::StartDue(Clock::time_point now) {
  for (auto it = waiting_.begin();
       it != waiting_.end() && static_cast<int>(active_.size()) < jobs_;) {
    // A picture not yet due is skipped, not waited for, so later ones may start ahead of it.
    if ((*it)->due > now) {
      ++it;
      continue;
    }
    std::unique_ptr<Picture> picture = std::move(*it);
    it = waiting_.erase(it);
    if (StartPicture(*picture)) {
      active_.push_back(std::move(picture));
    } else {
      // A picture that could not start is finished as not stopped; with no answer, its status
      // stays 0.
      FinishPicture(*picture, false);
    }
  }
}

bool TransferEngine::StartPicture(Picture& picture) {
  // The count goes up before anything can fail, so the first try is number 1 and a failed start
  // still counts as a try.
  ++picture.tries;
  picture.easy = std::make_unique<CurlEasy>(NewCurlEasy());
  picture.connectTo = std::make_unique<CurlList>();
  picture.headers = std::make_unique<CurlList>();
  picture.state = std::make_unique<TransferState>(
      std::chrono::milliseconds(limits_.downloadIdleMs),
      picture.bodyCap != 0 ? picture.bodyCap : limits_.bodyCap, &stop_);
  // Every picture's address comes from a page.
  picture.state->refusePrivateAddresses = !PageAddressesMayBePrivate(limits_.seams);
  picture.chain.reset();
  picture.file.reset();
  picture.head.clear();
  // The easy handle could not be created.
  if (!*picture.easy) return false;
  CURL* handle = picture.easy->get();
  Hop first;
  if (!PrepareDownload(handle, picture.address, limits_.seams, *picture.connectTo, *picture.headers,
                       *picture.state, first) ||
      curl_easy_setopt(handle, CURLOPT_PRIVATE, static_cast<TransferSlot*>(&picture)) != CURLE_OK) {
    return false;
  }

  // The file is opened only after the request was prepared, so a failed preparation leaves none
  // behind.
  picture.file = std::make_unique<FileWriter>(picture.path, seams_);
  FileWriter* file = picture.file.get();
  std::string* head = &picture.head;
  // Only a successful answer's body is a picture; an error page is counted, never kept.
  picture.state->bodySink = [file, head](long status, const char* data, std::size_t size) {
    // A non-2xx body is accepted, so the transfer goes on, but it is discarded.
    if (!IsSuccess(status)) return true;
    if (head->size() < kPictureHeadBytes) {
      // Only the first kPictureHeadBytes (512) bytes are kept; the whole body still goes to the
      // file.
      head->append(data, std::min(size, kPictureHeadBytes - head->size()));
    }
    file->Write(reinterpret_cast<const std::uint8_t*>(data), size);
    return true;
  };
  picture.chain = std::make_unique<RedirectChain>(handle, *picture.state, first, true,
                                                  DownloadHopSetup(handle));
  return picture.chain->Begin() && curl_multi_add_handle(multi_, handle) == CURLM_OK;
}

void TransferEngine::PictureTransferEnded(Picture& picture, CURLcode code) {
  // Continue true means another redirect hop on the same handle; when that handle cannot be added
  // back, the try is judged as it stands.
  if (picture.chain->Continue(code)) {
    if (curl_multi_add_handle(multi_, picture.easy->get()) == CURLM_OK) return;
  }
  if (stop_.Requested()) {
    FinishPicture(picture, true);
    return;
  }
  const TryOutcome outcome = DescribeTry(picture.chain->Outcome(), *picture.state);
  // With `retries_` 2, tries 1 to 3 are made; after the third, `tries` 3 > 2 makes the failure
  // final.
  if (!IsTransient(outcome) || picture.tries > retries_) {
    FinishPicture(picture, false);
    return;
  }
  // The part of a cut-off body and the handle go; the next try starts afresh.
  {
    std::lock_guard lock(mutex_);
    retry_events_.push_back(
        {picture.address, DescribeFailure(outcome), picture.tries + 1, retries_ + 1});
    changed_.notify_all();
  }
  picture.due =
      Clock::now() + RetryWait(picture.tries + 1, outcome.retryAfter, limits_.retryUnitMs, random_);
  // Chain, partial file and handle go now; the state stays until the next StartPicture replaces
  // it.
  picture.chain.reset();
  picture.file.reset();
  picture.easy.reset();
  const auto self = std::find_if(active_.begin(), active_.end(),
                                 [&picture](const auto& p) { return p.get() == &picture; });
  std::unique_ptr<Picture> owned = std::move(*self);
  active_.erase(self);
  // Inserted before the first later ticket, so `waiting_` stays in ticket order and StartDue keeps
  // serving the earliest-asked pictures first.
  const auto later = std::find_if(waiting_.begin(), waiting_.end(),
                                  [&owned](const auto& p) { return p->ticket > owned->ticket; });
  waiting_.insert(later, std::move(owned));
}

void TransferEngine::FinishPicture(Picture& picture, bool stopped) {
  PictureDownload download;
  // A picture that never started has `tries` 0; the count is clamped at 0 for it.
  download.retries = std::max(0, picture.tries - 1);
  download.stopped = stopped;
  const TransferState* state = picture.state.get();
  // A picture without a chain never got as far as a request, and is treated as not configured.
  const ChainEnd end = picture.chain ? picture.chain->Outcome().end : ChainEnd::kNotConfigured;
  // As DownloadBytes tells it.
  if (!stopped && state != nullptr && DownloadAnswered(*state, end)) {
    download.httpStatus = static_cast<int>(ResponseStatus(*state));
    // The status is reported even for a cut-off body; `complete` alone says whether the whole body
    // arrived.
    download.complete = end == ChainEnd::kResponse;
    download.bytes = state->bodyBytes;
    // Outside 2xx the file stays with the picture and is destroyed with it.
    if (IsSuccess(download.httpStatus)) {
      download.contentType = HeaderValue(state->headerBlock, "Content-Type");
      download.head = std::move(picture.head);
      download.file = std::move(picture.file);
      // The run settles pictures in the order it asked for them, a product or two
      // after they arrive: the file waits without a handle, so a page of thousands
      // of pictures does not run out of them.
      if (download.file) download.file->Close();
    }
  }
  download.tooManyRedirects = !stopped && end == ChainEnd::kTooManyRedirects;
  // The ticket is copied first: erasing from `active_` below destroys the Picture that `picture`
  // refers to.
  const Ticket ticket = picture.ticket;
  // Dropped with the picture: its handle, its state and any temporary file.
  const auto self = std::find_if(active_.begin(), active_.end(),
                                 [&picture](const auto& p) { return p.get() == &picture; });
  // A picture taken from `waiting_` is not in `active_`; its caller owns it and drops it
  // afterwards.
  if (self != active_.end()) active_.erase(self);
  std::lock_guard lock(mutex_);
  finished_[ticket] = std::move(download);
  changed_.notify_all();
}

void TransferEngine::StopEverything() {
  // The handles come out of the multi before their waiting callers are released, since each caller
  // may free its easy handle once it returns.
  for (Blocking* blocking : active_blocking_) curl_multi_remove_handle(multi_, blocking->easy);
  {
    std::lock_guard lock(mutex_);
    for (Blocking* blocking : active_blocking_) {
      blocking->result = CURLE_ABORTED_BY_CALLBACK;
      blocking->done = true;
    }
    changed_.notify_all();
  }
  active_blocking_.clear();
  // Picture handles come out of the multi before FinishPicture destroys them.
  for (const auto& picture : active_) curl_multi_remove_handle(multi_, picture->easy->get());
  while (!active_.empty()) FinishPicture(*active_.back(), true);
  // Queued pictures, retries included, are finished as stopped too, in ticket order.
  while (!waiting_.empty()) {
    std::unique_ptr<Picture> picture = std::move(waiting_.front());
    waiting_.pop_front();
    FinishPicture(*picture, true);
  }
}

}  // namespace tessaly
