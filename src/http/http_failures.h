#pragma once

#include <string>

#include <curl/curl.h>

#include "base/text.h"

namespace tessaly {

// Why a request brought no whole answer. Each kind has its numbered message, the
// words a person sees in the status (FailureText).
enum class RequestFailure {
  kNone,
  kAddress,      // 701 the address was refused before any connection
  kSession,      // 702 no transfer could be made
  kConnection,   // 703 the connection's options could not be set
  kRequest,      // 704 the method could not be set
  kTimeOut,      // 705 the time-out could not be set
  kCredentials,  // 707 the credentials could not be set
  kCookies,      // 708 the cookie engine could not be started
  kRedirects,    // 709
  kHeaders,      // 710 a header line that would not go out as one
  kSend,         // 711 no connection, or the request not sent in full
  kNoResponse,   // 712 no complete response header block
  kRead,         // 713 the headers came, the body broke off
};

// The numbered message of a failure, "711 发送请求失败!" (GBK); empty for kNone.
Text FailureText(RequestFailure failure);

// An HTTP error status in words, with its number for whoever is asked for help:
// "服务器繁忙（HTTP 503）", "server busy (HTTP 503)" (UTF-8, in the user's language).
std::string HttpStatusWords(int status);

// The failure of a transfer that libcurl ended with `code`:
//   kAddress    the address was refused before any connection;
//   kSend       no connection (name resolution, connect, TLS, time-out) or the
//               request could not be sent, or not in full (a send that stalled);
//   kNoResponse connected and sent, but no complete response header block came back;
//   kRead       the headers came, the body broke off (read error, stall, cap).
// `connected`: the connection stood and the request was on its way;
// `sentWhole`: all of the request body was handed over;
// `haveHeaders`: the final response's header block arrived whole.
RequestFailure TransferFailure(CURLcode code, bool connected, bool sentWhole, bool haveHeaders);

}  // namespace tessaly
