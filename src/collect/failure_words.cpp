/*
 * Turns a failed page, picture or file write into what a seller reads: what went wrong and what to
 * do, in UTF-8 and in the user's language. Each public function picks an Advice from the status,
 * the kind of request or the file error's cause, and AdviceWords puts it into words. FailureReport
 * joins these words into its log lines and leaves out advice that is empty.
 */
#include "collect/failure_words.h"

#include "base/error_words.h"
#include "base/gbk.h"
#include "base/language.h"
#include "http/http_failures.h"
#include "text/text_primitives.h"

namespace tessaly {
namespace {

// What a seller can do about a failure.
enum class Advice {
  // No advice: AdviceWords gives the empty string, which the report reads as nothing to do.
  kNone,
  kLater,      // the server or the network may do better in a while
  kNetwork,    // nothing could be reached
  kCookies,    // the marketplace refused this login
  kCheckLink,  // the link leads nowhere
  kSlowDown,   // the marketplace asked for fewer requests
  kRunAgain,   // the rest arrives with another run
  kGone,       // the picture is no longer there, most likely
  kReport,     // the page named something the program cannot use
};

// Gives one sentence per advice in the user's language; kNone, and any value outside the enum,
// give the empty string.
std::string AdviceWords(Advice advice) {
  switch (advice) {
    case Advice::kNone:
      return {};
    case Advice::kLater:
      return InLanguage("try again later", "请稍后再采集一次");
    case Advice::kNetwork:
      return InLanguage("check the network connection, then run again",
                        "请检查网络连接，然后再采集一次");
    case Advice::kCookies:
      return InLanguage("update the cookies, then run again", "请更新 Cookie，然后再采集一次");
    case Advice::kCheckLink:
      return InLanguage("check the link: the product may have been taken down",
                        "请检查链接，宝贝可能已下架");
    case Advice::kSlowDown:
      return InLanguage(
          "wait a few minutes before the next run, or slow down with wait = 2-5 in tessaly.ini",
          "请过几分钟再采集，或在 tessaly.ini 里设置 wait = 2-5 放慢速度");
    case Advice::kRunAgain:
      return InLanguage(
          "run again; with resume = true in tessaly.ini the products collected completely are "
          "skipped",
          "请再采集一次；在 tessaly.ini 打开续传（resume = true）后，已采完的宝贝会跳过");
    case Advice::kReport:
      return InLanguage("send this line to the developers", "请把这一行发给开发者");
    case Advice::kGone:
      return InLanguage("if it fails again, the picture is gone from the server",
                        "如果再采集一次仍然失败，说明图片已从服务器上删除");
  }
  return {};
}

// What is asked for. Only the product page comes from the seller's link and
// carries the cookies; the description document and the pictures come from the
// addresses the page names.
enum class Asked { kProductPage, kDocument, kPicture };

// Status 429 is tested before the kind of request, so it asks for fewer requests for pages,
// documents and pictures alike. Cookie and link advice go only to the product page, the one
// request made from the seller's link with the cookies. A document gets kLater for every other
// status, and a picture gets kGone only on 404 or 410, so a 403 picture gets kLater.
Advice HttpAdvice(int status, Asked asked) {
  if (status == 429) return Advice::kSlowDown;
  switch (asked) {
    case Asked::kProductPage:
      if (status == 401 || status == 403) return Advice::kCookies;
      if (status == 400 || status == 404 || status == 410) return Advice::kCheckLink;
      return Advice::kLater;
    case Asked::kPicture:
      return status == 404 || status == 410 ? Advice::kGone : Advice::kLater;
    case Asked::kDocument:
      break;
  }
  return Advice::kLater;
}

// How much of a body arrived, when that is known.
std::string CutOffWords(long long received, long long expected) {
  // A negative received means the count is unknown. When expected is above received, both are
  // named: 500 and 2000 give "only 500 of 2000 bytes arrived". An unknown or smaller expected, say
  // -1, gives "cut off after 500 bytes".
  if (ChineseUser()) {
    if (received < 0) return "内容不完整";
    if (expected > received) {
      return "内容不完整，只收到 " + std::to_string(received) + "/" + std::to_string(expected) +
             " 字节";
    }
    return "内容不完整，只收到 " + std::to_string(received) + " 字节";
  }
  if (received < 0) return "cut off";
  if (expected > received) {
    return "cut off: only " + std::to_string(received) + " of " + std::to_string(expected) +
           " bytes arrived";
  }
  return "cut off after " + std::to_string(received) + " bytes";
}

std::string WriteAdviceWords(FileErrorCause cause) {
  switch (cause) {
    case FileErrorCause::kNotFound:
      return InLanguage("make sure the folder above it is there, then run again",
                        "请确认上一级文件夹还在，然后再采集一次");
    case FileErrorCause::kNoPermission:
      return InLanguage("put the program in a folder you may write to, then run again",
                        "请把程序放到有写入权限的文件夹里，然后再采集一次");
    case FileErrorCause::kInUse:
      return InLanguage("close the program that has the file open, then run again",
                        "请关闭正在使用这个文件的程序，然后再采集一次");
    case FileErrorCause::kDiskFull:
      return InLanguage("check the disk space, free some, then run again",
                        "请检查磁盘空间，腾出空间后再采集一次");
    case FileErrorCause::kReadOnly:
      return InLanguage("put the program on a disk that can be written, then run again",
                        "请把程序放到可以写入的磁盘上，然后再采集一次");
    case FileErrorCause::kFileInFolderPlace:
      return InLanguage("move or rename that file, then run again",
                        "请移走这个文件或给它改名，然后再采集一次");
    case FileErrorCause::kIsFolder:
      return InLanguage("move or rename that folder, then run again",
                        "请移走这个文件夹或给它改名，然后再采集一次");
    // These give no advice, so the line ends at the system's own words.
    case FileErrorCause::kNone:
    case FileErrorCause::kOther:
      break;
  }
  return {};
}

}  // namespace

// productId is GBK and is converted here, so the line stays UTF-8 like the rest of the report.
std::string PageWhich(const PageFailure& failure) {
  const std::string id = GbkToUtf8(failure.productId);
  const bool document = failure.page == PageFailure::Page::kDescriptionDocument;
  if (ChineseUser()) return "宝贝 " + id + (document ? " 的描述文档" : " 的页面");
  return (document ? "the description document of product " : "the page of product ") + id;
}

FailureWords PageFailureWords(const PageFailure& failure) {
  const int number = ToInteger(failure.status);
  const bool document = failure.page == PageFailure::Page::kDescriptionDocument;
  // This check comes first: a cut-off body, or status 713, is worded as cut off, with run-again
  // advice and the byte counts, whatever range the status falls in.
  if (failure.cutOff || number == 713) {
    return {CutOffWords(failure.received, failure.expected), AdviceWords(Advice::kRunAgain)};
  }
  // Any status from 400 to 599 gets the standard HTTP words, with advice chosen by which page
  // failed.
  if (number >= 400 && number < 600) {
    return {HttpStatusWords(number),
            AdviceWords(HttpAdvice(number, document ? Asked::kDocument : Asked::kProductPage))};
  }
  switch (number) {
    // On the product page an invalid address is the seller's link to check. A document's address
    // comes from the page, so an invalid one is for the developers.
    case 701:
      return {InLanguage("the address is not valid", "链接地址无效"),
              AdviceWords(document ? Advice::kReport : Advice::kCheckLink)};
    case 711:
      return {InLanguage("connection failed", "连接失败"), AdviceWords(Advice::kNetwork)};
    case 712:
    // Zero is worded the same as 712.
    case 0:
      return {InLanguage("no answer from the server", "服务器没有回应"),
              AdviceWords(Advice::kLater)};
    default:
      break;
  }
  // The request's own numbered texts are Chinese already.
  return {InLanguage("request failed (", "请求失败（") + GbkToUtf8(failure.status) +
              InLanguage(")", "）"),
          AdviceWords(Advice::kLater)};
}

FailureWords PictureFailureWords(const PictureFailure& failure) {
  using What = PictureFailure::What;
  switch (failure.what) {
    case What::kNoAnswer:
      // Status 0 means nothing came back, which points at the network. Any other status with no
      // body means the server did answer, only empty.
      if (failure.httpStatus == 0) {
        return {InLanguage("no answer", "没有收到回应"), AdviceWords(Advice::kNetwork)};
      }
      return {InLanguage("empty answer", "服务器返回了空内容"), AdviceWords(Advice::kLater)};
    case What::kHttpError:
      return {HttpStatusWords(failure.httpStatus),
              AdviceWords(HttpAdvice(failure.httpStatus, Asked::kPicture))};
    case What::kCutOff:
      return {InLanguage("cut off", "内容不完整"), AdviceWords(Advice::kRunAgain)};
    case What::kTooManyRedirects:
      return {InLanguage("too many redirects", "过多重定向"), AdviceWords(Advice::kLater)};
    case What::kNotAPicture: {
      // The type is the server's: only its printable ASCII goes into the line.
      std::string type;
      for (const char c : failure.contentType) {
        if (c >= 0x20 && c < 0x7F) type += c;
      }
      // A type that is missing, or has no printable ASCII left after the filter, is called a web
      // page.
      if (type.empty()) type = InLanguage("a web page", "网页");
      return {InLanguage("not a picture (", "返回的不是图片（") + type + InLanguage(")", "）"),
              AdviceWords(Advice::kLater)};
    }
  }
  return {};
}

// kNone gives empty words, so callers add neither a reason nor advice.
FailureWords WriteFailureWords(const std::error_code& why) {
  const FileErrorCause cause = CauseOf(why);
  if (cause == FileErrorCause::kNone) return {};
  return {ErrorWords(why), WriteAdviceWords(cause)};
}

}  // namespace tessaly
