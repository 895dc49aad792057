#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/file_writer.h"
#include "base/stop_signal.h"
#include "base/text.h"
#include "http/curl_handles.h"
#include "http/transfer_limits.h"

// The download engine of a collection run: one I/O thread that drives every
// transfer of the run on libcurl's multi interface. Pictures are fetched up to
// `jobs` at once, each body streamed into a temporary file beside its place, and
// tried again after a transient failure; the run's page requests go through the
// same thread one at a time (PerformTransfer), so a stop ends every transfer at
// once. Nothing here decides what becomes of a file: the run does, in the order it
// asked for the pictures.
namespace tessaly {

class TransferEngine;

// One transfer of `easy`: on the I/O thread of `engine` when there is one, else
// here, with curl_easy_perform.
CURLcode PerformTransfer(CURL* easy, TransferEngine* engine);

// What became of one picture.
struct PictureDownload {
  int httpStatus = 0;     // of the final response; 0 when none arrived
  bool complete = false;  // the whole body arrived
  long long bytes = 0;    // the final response's body, as it arrived
  // The body of a 2xx answer in its temporary file, closed, to be committed or dropped.
  std::unique_ptr<FileWriter> file;
  int retries = 0;       // tries after the first
  bool stopped = false;  // ended by a stop: nothing of it is to be kept
  // The redirects went on past kMaxRedirects: a loop, most likely, and no answer.
  bool tooManyRedirects = false;
  // Of a 2xx answer: its Content-Type, and the first bytes of its body (up to
  // kPictureHeadBytes), so the run can tell a web page from a picture.
  std::string contentType;
  std::string head;
};

inline constexpr std::size_t kPictureHeadBytes = 512;

// A try that failed transiently and is to be made again.
struct RetryEvent {
  Text address;
  std::string what;  // "connection reset", "HTTP 503", …
  int nextTry = 0;   // 2 for the first retry
  int tries = 0;     // how many tries in all at most
};

class TransferEngine {
 public:
  // `jobs` pictures at once (at least 1); `retries` tries again after a transient
  // failure. Every transfer ends soon after `stop` is requested; pictures keep
  // `limits` (and connect where its seams lead, waiting its retry unit), and are
  // written with `seams` when given. `stop` and `seams` must
  // outlive the engine.
  TransferEngine(int jobs, int retries, const StopSignal& stop, TransferLimits limits = {},
                 const FileSeams* seams = nullptr);
  // Ends every transfer still under way and removes their temporary files.
  ~TransferEngine();
  TransferEngine(const TransferEngine&) = delete;
  TransferEngine& operator=(const TransferEngine&) = delete;

  using Ticket = std::uint64_t;
  // Queues the download of `address` into a temporary file beside `path` (whose
  // folder should exist by now). Returns at once. A body beyond `bodyCap` bytes is
  // cut there, as a read that failed part-way; 0 means the limits' cap, a picture's.
  Ticket SubmitPicture(const Text& address, const Text& path, std::size_t bodyCap = 0);
  // Waits until the picture is done. Retries of any picture that happen meanwhile
  // are told to `onRetry` on the calling thread, in the order they happened.
  PictureDownload WaitForPicture(Ticket ticket,
                                 const std::function<void(const RetryEvent&)>& onRetry);
  // Whether WaitForPicture would return at once.
  bool PictureDone(Ticket ticket);
  // Performs one transfer of `easy` on the I/O thread and waits for it.
  CURLcode Perform(CURL* easy);

 private:
  struct Picture;
  struct Blocking;

  void Loop();
  void Wake();
  void StartDue(std::chrono::steady_clock::time_point now);
  bool StartPicture(Picture& picture);
  void PictureTransferEnded(Picture& picture, CURLcode code);
  void FinishPicture(Picture& picture, bool stopped);
  void StopEverything();

  const int jobs_;
  const int retries_;
  const StopSignal& stop_;
  const TransferLimits limits_;
  const FileSeams* const seams_;
  CURLM* multi_;
  std::mt19937 random_;

  std::mutex mutex_;
  std::condition_variable changed_;
  bool shutdown_ = false;
  Ticket next_ticket_ = 1;
  std::deque<std::unique_ptr<Picture>> submitted_;  // not yet seen by the I/O thread
  std::deque<Blocking*> blocking_submitted_;
  std::map<Ticket, PictureDownload> finished_;
  std::vector<RetryEvent> retry_events_;

  // The I/O thread's own.
  std::deque<std::unique_ptr<Picture>> waiting_;  // in the order asked, retries included
  std::vector<std::unique_ptr<Picture>> active_;
  std::vector<Blocking*> active_blocking_;

  std::thread thread_;
};

}  // namespace tessaly
