/*
 * Turns failures into words a person reads: numbered messages for request failures, worded HTTP
 * statuses in the user's language, and the mapping from a libcurl result to a failure kind.
 */
#include "http/http_failures.h"

#include <string>

#include "base/gbk.h"
#include "base/language.h"

namespace tessaly {

namespace {

struct FailureWords {
  RequestFailure failure;
  const char* words;  // UTF-8 here, GBK when told
};

// kNone has no entry, so FailureText returns empty for it.
constexpr FailureWords kFailureWords[] = {
    {RequestFailure::kAddress, "701 解析URL地址失败!"},
    {RequestFailure::kSession, "702 创建网络会话失败!"},
    {RequestFailure::kConnection, "703 设置网络连接失败!"},
    {RequestFailure::kRequest, "704 创建WinHttp请求失败!"},
    {RequestFailure::kTimeOut, "705 设置超时时间失败!"},
    {RequestFailure::kCredentials, "707 设置代理凭证失败!"},
    {RequestFailure::kCookies, "708 禁止自动设置Cookies失败!"},
    {RequestFailure::kRedirects, "709 重定向设置失败!"},
    {RequestFailure::kHeaders, "710 设置协议头失败!"},
    {RequestFailure::kSend, "711 发送请求失败!"},
    {RequestFailure::kNoResponse, "712 服务器未响应!"},
    {RequestFailure::kRead, "713 读取数据失败!"},
};

}  // namespace

Text FailureText(RequestFailure failure) {
  for (const FailureWords& entry : kFailureWords) {
    // The table holds UTF-8; each lookup converts the message to GBK.
    if (entry.failure == failure) return Utf8ToGbk(entry.words);
  }
  return {};
}

std::string HttpStatusWords(int status) {
  const char* english = "error answer";
  const char* chinese = "服务器返回错误";
  // Statuses without a case keep the generic words, so 418 gives "error answer (HTTP 418)".
  switch (status) {
    case 400:
      english = "bad request";
      chinese = "请求无效";
      break;
    case 401:
    case 403:
      english = "access refused";
      chinese = "服务器拒绝访问";
      break;
    case 404:
    case 410:
      english = "not found";
      chinese = "服务器上找不到";
      break;
    case 408:
      english = "the server timed out";
      chinese = "服务器等待超时";
      break;
    case 429:
      english = "too many requests";
      chinese = "请求过于频繁";
      break;
    case 500:
      english = "server error";
      chinese = "服务器出错";
      break;
    case 502:
      english = "gateway error";
      chinese = "网关出错";
      break;
    case 503:
      english = "server busy";
      chinese = "服务器繁忙";
      break;
    case 504:
      english = "gateway time-out";
      chinese = "网关超时";
      break;
    default:
      break;
  }
  const std::string number = std::to_string(status);
  // The Chinese form uses full-width parentheses without a leading space, the English form ASCII
  // ones with a space.
  return ChineseUser() ? std::string(chinese) + "（HTTP " + number + "）"
                       : std::string(english) + " (HTTP " + number + ")";
}

// Order matters. Arrived headers outrank everything, so a cap abort after the headers is kRead.
// Unconnected failures are kAddress only for a malformed address or an unsupported scheme; a
// failed name lookup, for instance, is kSend. An idle abort after a whole send with no headers is
// kNoResponse.
RequestFailure TransferFailure(CURLcode code, bool connected, bool sentWhole, bool haveHeaders) {
  if (code == CURLE_OK) return RequestFailure::kNone;
  if (haveHeaders) return RequestFailure::kRead;
  if (!connected) {
    if (code == CURLE_URL_MALFORMAT || code == CURLE_UNSUPPORTED_PROTOCOL) {
      return RequestFailure::kAddress;
    }
    return RequestFailure::kSend;
  }
  if (code == CURLE_SEND_ERROR || !sentWhole) return RequestFailure::kSend;
  return RequestFailure::kNoResponse;
}

}  // namespace tessaly
