/*
 * Keeps one process-wide libcurl share of connections, TLS sessions and resolved names, created on
 * first use, and hands out easy handles attached to it so that later transfers reuse what earlier
 * ones opened. Each CurlEasy holds a shared_ptr to the generation it joined.
 * ReleaseIdleConnections therefore only drops the global reference: the share is cleaned up once
 * the last handle using it goes away, and the next NewCurlEasy starts a fresh generation.
 * libcurl's global initialisation runs once, before the first share is made.
 */
#include "http/curl_handles.h"

#include <array>
#include <mutex>

#include "http/connection_pool.h"

namespace tessaly {

// One share of connections, TLS sessions and resolved names. Its lock functions
// make it usable from any thread: the collection run's worker, tests, benchmarks.
// It is closed, with its connections, when the last handle using it is gone.
class CurlShareGeneration {
 public:
  CurlShareGeneration() : share_(curl_share_init()) {
    if (share_ == nullptr) return;
    curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &CurlShareGeneration::Lock);
    curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &CurlShareGeneration::Unlock);
    // The share keeps this pointer for the lock callbacks, so the object must stay where it is;
    // copying is deleted for that reason.
    curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
  }
  ~CurlShareGeneration() {
    if (share_ != nullptr) curl_share_cleanup(share_);
  }
  CurlShareGeneration(const CurlShareGeneration&) = delete;
  CurlShareGeneration& operator=(const CurlShareGeneration&) = delete;

  CURLSH* Get() const { return share_; }

 private:
  // The requested access kind is ignored: shared and exclusive locks both take the one mutex for
  // that data kind.
  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<CurlShareGeneration*>(self)->MutexFor(data).lock();
  }
  static void Unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<CurlShareGeneration*>(self)->MutexFor(data).unlock();
  }
  std::mutex& MutexFor(curl_lock_data data) {
    const auto index = static_cast<std::size_t>(data);
    // A data kind outside the array falls onto mutex 0 rather than indexing past the end.
    return mutexes_[index < mutexes_.size() ? index : 0];
  }

  CURLSH* share_;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> mutexes_;
};

namespace {

std::mutex generation_mutex;
std::shared_ptr<CurlShareGeneration> generation;

std::shared_ptr<CurlShareGeneration> CurrentGeneration() {
  // A function-local static, so the global init runs once even with several threads; if it fails,
  // every later call returns null.
  static const bool kInitialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!kInitialised) return nullptr;
  std::lock_guard lock(generation_mutex);
  if (!generation) generation = std::make_shared<CurlShareGeneration>();
  return generation;
}

}  // namespace

CurlEasy NewCurlEasy() {
  std::shared_ptr<CurlShareGeneration> share = CurrentGeneration();
  CURL* easy = curl_easy_init();
  if (easy == nullptr) return {};
  // When the share could not be made, the handle still works, only without sharing anything.
  if (share && share->Get() != nullptr) curl_easy_setopt(easy, CURLOPT_SHARE, share->Get());
  return CurlEasy(easy, std::move(share));
}

void ReleaseIdleConnections() {
  std::shared_ptr<CurlShareGeneration> previous;
  {
    std::lock_guard lock(generation_mutex);
    // The generation is moved out under the lock, but `previous` is destroyed after the lock is
    // released, so any curl_share_cleanup runs outside generation_mutex.
    previous = std::move(generation);
  }
}

}  // namespace tessaly
