#pragma once

#include <string>
#include <system_error>

#include "base/text.h"

// What a collection run tells as it goes: the values its events carry
// (run_observer.h).
namespace tessaly {

// How a run ended; the desktop windows show it through their status texts, the
// headless collector turns it into its exit code.
enum class RunEnd {
  kFinished,      // every product was gone through
  kNoProductId,   // the link box named no product
  kVersionGate,   // the gate stopped the run, or no network at all
  kAntiScraping,  // the marketplace's wall
  kStopped,       // stopped on request (the context's stop): the window closed, a signal came
};

// Why the version gate let no run start.
enum class GateStop {
  kNoAnswer,    // the version text did not come: the network seems down
  kNewVersion,  // a newer version is out, at the release page
};

// A picture that did not arrive whole, and what was done about its file.
struct PictureFailure {
  enum class What {
    kNoAnswer,          // nothing arrived: no connection, no response, or an empty body
    kHttpError,         // an HTTP error status (httpStatus); its page is never stored
    kCutOff,            // the body broke off part-way
    kTooManyRedirects,  // redirected again and again (a loop): no answer to keep
    kNotAPicture,       // a web page came instead (contentType): a login or a block page
  };
  enum class Outcome {
    kKeptEarlier,  // the file already there stays as it was
    kPlaceholder,  // a file of length 0 marks the missing picture
    kPartSaved,    // the part that arrived was written
    kNotWritten,   // the file could not be written at all
  };
  Text address;
  Text path;
  What what = What::kNoAnswer;
  int httpStatus = 0;  // the final response's status; 0 when none arrived
  Outcome outcome = Outcome::kPlaceholder;
  std::error_code writeError{};  // with kNotWritten: why the system refused the file
  std::string contentType;       // with kNotAPicture: the answer's Content-Type, if any
};

// Why a product page that arrived whole, with a title, was kept to be looked at.
enum class UnreadPart {
  kTooLarge,       // its script data held more than it may cost to read: 页面数据过大
  kNoMainPicture,  // main pictures were asked for and it names none: 未找到主图
};

// A page the run asked for that did not arrive whole.
struct PageFailure {
  enum class Page { kProductPage, kDescriptionDocument };
  Page page = Page::kProductPage;
  Text address;
  Text productId;  // the product the page belongs to
  // The request's status: a numbered failure, or the HTTP status code with its reason.
  Text status;
  bool cutOff = false;      // an answer came, but its body broke off part-way
  long long received = -1;  // bytes of the body that arrived; -1 when not known
  long long expected = -1;  // bytes the answer announced; -1 when it announced none
  bool stopped = false;     // the run was stopped while it came: no fault of the network
};

// How a run came out, told once at its very end.
struct RunSummary {
  RunEnd end = RunEnd::kFinished;
  int productCount = 0;  // the products the link box named
  // What failed in a few words, with where the log is (GBK); empty when nothing did.
  Text failures;
};

}  // namespace tessaly
