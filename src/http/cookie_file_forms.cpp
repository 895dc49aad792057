/*
 * Parses a cookie file's content once and answers each request from it. RecogniseCookieFileForm
 * picks the form by shape. The CookieFileContent constructor then either keeps a header value with
 * any "Cookie:" label stripped, or reads a cookies.txt or JSON export into ExportedCookie records,
 * with a count-bearing problem text and an unreadable flag. ValueFor filters those records for
 * each request by domain, path, scheme and expiry. CookieValueForRequest and CookieFileProblem
 * build a fresh CookieFileContent on every call.
 */
#include "http/cookie_file_forms.h"

#include <cctype>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/gbk.h"
#include "base/language.h"
#include "http/registrable_domain.h"
#include "http/request_url.h"

namespace tessaly {
namespace {

// What an export reader hands back: the cookies it took, the text about skipped lines or entries,
// and whether nothing at all could be taken.
struct Reading {
  std::vector<ExportedCookie> cookies;
  std::string problem;
  bool unreadable = false;
};

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Callers keep `at` at or below the size, so the subtraction cannot wrap; `prefix` must already be
// lower case, because only the text is lowered.
bool StartsWithNoCase(const Text& text, std::size_t at, std::string_view prefix) {
  if (text.size() - at < prefix.size()) return false;
  return Lower(text.substr(at, prefix.size())) == prefix;
}

// ".Example.com" and "example.com" both become "example.com", the form DomainMatches compares.
std::string Domain(std::string domain) {
  domain = Lower(std::move(domain));
  if (!domain.empty() && domain.front() == '.') domain.erase(0, 1);
  return domain;
}

// Lines ended by CR LF, LF or a lone CR (the old Mac line end, which some exports
// still write); tab, CR and LF are below 0x40 and so never the second byte of a GBK
// character.
std::vector<Text> Lines(const Text& content) {
  std::vector<Text> lines;
  std::size_t from = 0;
  // The `<=` yields a last empty line after a trailing break: "a\n" gives "a" and "", and empty
  // content gives one empty line.
  while (from <= content.size()) {
    std::size_t end = content.find_first_of("\r\n", from);
    if (end == Text::npos) end = content.size();
    lines.push_back(content.substr(from, end - from));
    // A CR LF pair is stepped over as one line end, so "a\r\nb" gives two lines, not three.
    from = end + (content.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

// No trimming: adjacent tabs give empty fields, a line without a tab is one field, and "a\tb\t"
// gives "a", "b" and "".
std::vector<Text> Fields(const Text& line) {
  std::vector<Text> fields;
  std::size_t from = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', from);
    fields.push_back(line.substr(from, tab == Text::npos ? Text::npos : tab - from));
    if (tab == Text::npos) return fields;
    from = tab + 1;
  }
}

bool IsBlankLine(const Text& line) { return line.find_first_not_of(" \t") == Text::npos; }

constexpr std::string_view kHttpOnlyPrefix = "#HttpOnly_";

// domain, include subdomains, path, secure, expiry, name, value.
Reading ReadNetscape(const Text& content) {
  Reading reading;
  int notCookies = 0;
  for (Text line : Lines(content)) {
    if (IsBlankLine(line)) continue;
    // The line is not blank here, so front() has a byte; only the HttpOnly marker turns a '#' line
    // back into a cookie line.
    if (line.starts_with(kHttpOnlyPrefix)) {
      line.erase(0, kHttpOnlyPrefix.size());
    } else if (line.front() == '#') {
      continue;
    }
    const std::vector<Text> fields = Fields(line);
    // A cookie line needs exactly seven fields and an expiry of one to fifteen digits; any
    // fifteen-digit integer is exact as a double.
    const Text& expiry = fields.size() == 7 ? fields[4] : Text();
    if (fields.size() != 7 || expiry.empty() ||
        expiry.find_first_not_of("0123456789") != Text::npos || expiry.size() > 15) {
      ++notCookies;
      continue;
    }
    ExportedCookie cookie;
    cookie.domain = Domain(fields[0]);
    cookie.hostOnly = Lower(fields[1]) != "true";
    cookie.path = fields[2];
    cookie.secure = Lower(fields[3]) == "true";
    cookie.expires = std::strtod(expiry.c_str(), nullptr);
    cookie.name = fields[5];
    cookie.value = fields[6];
    reading.cookies.push_back(std::move(cookie));
  }
  // Only when lines were skipped and none was taken; a file of comments alone is readable and
  // empty.
  reading.unreadable = notCookies > 0 && reading.cookies.empty();
  if (notCookies > 0) {
    reading.problem = ChineseUser()
                          ? "Cookie 文件是 cookies.txt 格式，但有 " + std::to_string(notCookies) +
                                " 行不是由七个以制表符分隔的字段组成的 Cookie（已跳过）"
                          : "the cookie file reads as a cookies.txt, but " +
                                std::to_string(notCookies) +
                                (notCookies == 1 ? " line is" : " lines are") +
                                " not a cookie of seven tab-separated fields (skipped)";
  }
  return reading;
}

std::optional<std::string> StringField(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

// Only a JSON true counts; a missing key or the string "true" is false.
bool BoolField(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_boolean() && found->get<bool>();
}

Reading ReadJson(const Text& content) {
  Reading reading;
  // The library reads UTF-8; the file's text is GBK inside the program.
  const nlohmann::json document = nlohmann::json::parse(GbkToUtf8(content), nullptr, false);
  if (document.is_discarded() || !document.is_array()) {
    reading.problem =
        InLanguage("the cookie file starts like a JSON export, but is not a JSON array",
                   "Cookie 文件开头像 JSON 导出，但不是 JSON 数组");
    reading.unreadable = true;
    return reading;
  }
  int notCookies = 0;
  for (const nlohmann::json& object : document) {
    // An entry counts only as an object with string "name" and "domain"; a number or null in the
    // array is counted as skipped.
    const std::optional<std::string> name =
        object.is_object() ? StringField(object, "name") : std::nullopt;
    const std::optional<std::string> domain = name ? StringField(object, "domain") : std::nullopt;
    if (!domain) {
      ++notCookies;
      continue;
    }
    ExportedCookie cookie;
    cookie.name = Utf8ToGbk(*name);
    cookie.value = Utf8ToGbk(StringField(object, "value").value_or(""));
    cookie.domain = Domain(*domain);
    cookie.path = StringField(object, "path").value_or("/");
    cookie.hostOnly = BoolField(object, "hostOnly");
    cookie.secure = BoolField(object, "secure");
    const auto expiry = object.find("expirationDate");
    // A session flag beats any expirationDate; a missing or non-numeric expiry leaves 0, which
    // ValueFor never treats as expired.
    if (!BoolField(object, "session") && expiry != object.end() && expiry->is_number()) {
      cookie.expires = expiry->get<double>();
    }
    reading.cookies.push_back(std::move(cookie));
  }
  reading.unreadable = notCookies > 0 && reading.cookies.empty();
  if (notCookies > 0) {
    reading.problem = ChineseUser()
                          ? "Cookie 文件是 JSON 导出，但有 " + std::to_string(notCookies) +
                                " 项没有 name 或 domain（已跳过）"
                          : "the cookie file reads as a JSON export, but " +
                                std::to_string(notCookies) +
                                (notCookies == 1 ? " entry has" : " entries have") +
                                " no name or domain (skipped)";
  }
  return reading;
}

// An exact host match takes even a host-only cookie. Otherwise the host must end in the domain at
// a dot: "example.com" matches "a.example.com" but not "badexample.com". A host that is an address
// literal matches only exactly.
bool DomainMatches(const ExportedCookie& cookie, const std::string& host) {
  if (cookie.domain.empty()) return false;
  if (host == cookie.domain) return true;
  if (cookie.hostOnly || IsAddressLiteral(host)) return false;
  // A browser never keeps a domain cookie for a public suffix: it would go to every
  // site under it.
  return host.size() > cookie.domain.size() && host.ends_with(cookie.domain) &&
         host[host.size() - cookie.domain.size() - 1] == '.' && !IsPublicSuffix(cookie.domain);
}

// A missing or relative cookie path acts as "/"; "/shop" matches "/shop" and "/shop/x" but not
// "/shopping", whose next byte is 'p'.
bool PathMatches(std::string cookiePath, const std::string& requestPath) {
  if (cookiePath.empty() || cookiePath.front() != '/') cookiePath = "/";
  if (!requestPath.starts_with(cookiePath)) return false;
  return requestPath.size() == cookiePath.size() || cookiePath.back() == '/' ||
         requestPath[cookiePath.size()] == '/';
}

// If any part of the label is absent, the content comes back untouched, leading blanks included;
// "cookie2=x" keeps its name because '2' is not a colon.
Text WithoutLabel(const Text& content) {
  std::size_t at = 0;
  while (at < content.size() && IsWhiteSpace(content[at])) ++at;
  if (!StartsWithNoCase(content, at, "cookie")) return content;
  at += 6;
  while (at < content.size() && (content[at] == ' ' || content[at] == '\t')) ++at;
  if (at == content.size() || content[at] != ':') return content;
  ++at;
  while (at < content.size() && (content[at] == ' ' || content[at] == '\t')) ++at;
  return content.substr(at);
}

}  // namespace

// Empty or all-blank content is a header value; a leading '[' chooses JSON even when the rest then
// fails to parse.
CookieFileForm RecogniseCookieFileForm(const Text& content) {
  const std::size_t first = content.find_first_not_of(" \t\r\n");
  if (first == Text::npos) return CookieFileForm::kHeaderValue;
  if (content[first] == '[') return CookieFileForm::kJson;
  if (content[first] == '#') return CookieFileForm::kNetscape;
  for (const Text& line : Lines(content)) {
    if (Fields(line).size() == 7) return CookieFileForm::kNetscape;
  }
  return CookieFileForm::kHeaderValue;
}

Text CookieValueForRequest(const Text& content, const Text& url, std::int64_t now) {
  return CookieFileContent(content).ValueFor(url, now);
}

std::string CookieFileProblem(const Text& content) { return CookieFileContent(content).Problem(); }

// The header value form keeps only the stripped text, so there are no cookies and the content is
// never unreadable.
CookieFileContent::CookieFileContent(const Text& content)
    : form_(RecogniseCookieFileForm(content)) {
  if (form_ == CookieFileForm::kHeaderValue) {
    header_value_ = WithoutLabel(content);
    return;
  }
  Reading reading = form_ == CookieFileForm::kJson ? ReadJson(content) : ReadNetscape(content);
  cookies_ = std::move(reading.cookies);
  problem_ = std::move(reading.problem);
  unreadable_ = reading.unreadable;
}

// A header value goes out the same for every url; an export gives nothing to an address without an
// http origin.
Text CookieFileContent::ValueFor(const Text& url, std::int64_t now) const {
  if (form_ == CookieFileForm::kHeaderValue) return header_value_;
  const std::string address = UrlForCurl(url);
  const std::optional<UrlOrigin> origin = HttpOrigin(address);
  if (!origin) return {};
  const std::string path = UrlPath(address);
  Text value;
  for (const ExportedCookie& cookie : cookies_) {
    if (!DomainMatches(cookie, origin->host) || !PathMatches(cookie.path, path)) continue;
    if (cookie.secure && origin->scheme != "https") continue;
    // With expires 100 and now 100, the cookie has expired and is left out.
    if (cookie.expires > 0 && cookie.expires <= static_cast<double>(now)) continue;
    if (!value.empty()) value += "; ";
    // A cookie without a name goes out as its value alone, as browsers send it.
    value += cookie.name.empty() ? cookie.value : cookie.name + "=" + cookie.value;
  }
  return value;
}

}  // namespace tessaly
