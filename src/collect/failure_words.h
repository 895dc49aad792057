#pragma once

#include <string>
#include <system_error>

#include "collect/run_events.h"

// What a seller reads about a failure: what went wrong, in words rather than a
// status line, and what to do about it. UTF-8, in the user's language
// (base/language.h).
namespace tessaly {

struct FailureWords {
  std::string what;    // "服务器繁忙（HTTP 503）", "server busy (HTTP 503)"
  std::string advice;  // "请稍后再采集一次"; empty when there is nothing to do
};

// Which page of which product: "宝贝 610000000001 的描述文档".
std::string PageWhich(const PageFailure& failure);
FailureWords PageFailureWords(const PageFailure& failure);
FailureWords PictureFailureWords(const PictureFailure& failure);
// A folder or a file the system refused; `why` empty: the words are empty too.
FailureWords WriteFailureWords(const std::error_code& why);

}  // namespace tessaly
