/*
 * Reads product ids and share links out of pasted text. Ids come from the digits before ".html"
 * and after "offerId="; share tokens come from qr.1688.com addresses. Searching is done in an
 * ASCII-lowercased copy whose positions match the original text. Finds are ordered by position and
 * an id repeated within one link is taken once. Lines that name the marketplace but give no link
 * are kept apart. SharedProductId reuses the same readers on a share link's final address and page
 * body.
 */
#include "collect/product_links.h"

#include <algorithm>
#include <string_view>

#include "text/text_primitives.h"

namespace tessaly {
namespace {

constexpr std::string_view kPageEnding = ".html";
constexpr std::string_view kOfferParameter = "offerid=";
constexpr std::string_view kShareHost = "qr.1688.com";
constexpr std::string_view kMarketplace = "1688.com";
// Where a browser that met the check appends the check's own address, whose
// parameters may name anything.
constexpr std::string_view kCheckPath = "_____tmd_____";

struct Found {
  std::size_t at = 0;  // where the link's text begins, for the order
  ProductLink link;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsTokenCharacter(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
}

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// Both bounds are inclusive.
bool IsIdLength(std::size_t length) {
  return length >= static_cast<std::size_t>(kShortestProductId) &&
         length <= static_cast<std::size_t>(kLongestProductId);
}

// Every id before ".html" (only "/offer/<id>.html" with `offerPathOnly`) and after
// "offerId=", with where it stands.
std::vector<Found> Ids(const Text& text, const std::string& lower, bool offerPathOnly = false) {
  static constexpr std::string_view kOfferPath = "/offer/";
  std::vector<Found> found;
  for (std::size_t at = lower.find(kPageEnding); at != std::string::npos;
       at = lower.find(kPageEnding, at + 1)) {
    std::size_t begin = at;
    while (begin > 0 && IsDigit(text[begin - 1])) --begin;
    // With offerPathOnly, "/offer/" must stand directly before the digits, and there must be room
    // for it before them.
    if (offerPathOnly &&
        (begin < kOfferPath.size() ||
         lower.compare(begin - kOfferPath.size(), kOfferPath.size(), kOfferPath) != 0))
      continue;
    // Digit runs outside the id length bounds are dropped, for example the empty run in
    // "/index.html".
    if (IsIdLength(at - begin)) found.push_back({begin, {text.substr(begin, at - begin), {}}});
  }
  for (std::size_t at = lower.find(kOfferParameter); at != std::string::npos;
       at = lower.find(kOfferParameter, at + 1)) {
    // Positions are found in lower and the digits are read from text; only A to Z differ between
    // the two, so the indexes agree.
    const std::size_t begin = at + kOfferParameter.size();
    std::size_t end = begin;
    while (end < text.size() && IsDigit(text[end])) ++end;
    if (IsIdLength(end - begin)) found.push_back({begin, {text.substr(begin, end - begin), {}}});
  }
  return found;
}

// Share links: https://qr.1688.com/s/<token> and …/share.html?secret=<token>.
std::vector<Found> ShareLinks(const Text& text, const std::string& lower) {
  std::vector<Found> found;
  for (std::size_t at = lower.find(kShareHost); at != std::string::npos;
       at = lower.find(kShareHost, at + 1)) {
    const std::size_t path = at + kShareHost.size();
    std::size_t token = std::string::npos;
    for (const std::string_view form :
         {std::string_view("/s/"), std::string_view("/share.html?secret=")}) {
      if (lower.compare(path, form.size(), form) == 0) token = path + form.size();
    }
    if (token == std::string::npos) continue;
    std::size_t end = token;
    while (end < text.size() && IsTokenCharacter(text[end])) ++end;
    // A share host with no token after its path is skipped.
    if (end == token) continue;
    found.push_back({at, {{}, ConcatText("https://", text.substr(at, end - at))}});
  }
  return found;
}

// Where the link that holds `at` begins: after the blank before it, or at the
// "http://" or "https://" that begins it when links run together.
std::size_t LinkStart(const std::string& lower, std::size_t at) {
  std::size_t start = at;
  while (start > 0 && !IsBlank(lower[start - 1])) --start;
  const std::size_t scheme = lower.rfind("http", at);
  if (scheme != std::string::npos && scheme > start &&
      (lower.compare(scheme, 7, "http://") == 0 || lower.compare(scheme, 8, "https://") == 0))
    start = scheme;
  return start;
}

// The parts of the text after a check's address, up to the next blank: nothing
// there is the seller's.
bool InCheckAddress(const std::string& lower, std::size_t at) {
  std::size_t start = at;
  while (start > 0 && !IsBlank(lower[start - 1])) --start;
  // The check path counts only within the same blank-free stretch and before the find.
  const std::size_t check = lower.find(kCheckPath, start);
  return check != std::string::npos && check < at;
}

Text Trimmed(std::string_view line) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  return TrimSpaces(Text(line));
}

}  // namespace

LinkBoxLinks ReadLinkBox(const Text& text) {
  const std::string lower = LowerAscii(text);
  std::vector<Found> found = Ids(text, lower);
  std::vector<Found> shares = ShareLinks(text, lower);
  found.insert(found.end(), shares.begin(), shares.end());
  // stable_sort keeps the found order among finds that share a position.
  std::stable_sort(found.begin(), found.end(),
                   [](const Found& a, const Found& b) { return a.at < b.at; });

  LinkBoxLinks box;
  std::vector<std::size_t> taken;  // where each link taken stands
  std::size_t lastStart = std::string::npos;
  std::vector<Text> idsOfLink;
  for (Found& each : found) {
    if (InCheckAddress(lower, each.at)) continue;
    const std::size_t start = LinkStart(lower, each.at);
    // Finds with the same start belong to one link, so the id list resets only when a new link
    // begins. The same id in two separate links is taken twice.
    if (start != lastStart) {
      lastStart = start;
      idsOfLink.clear();
    }
    // Share links carry an empty id and are never merged this way.
    if (!each.link.id.empty()) {
      if (std::find(idsOfLink.begin(), idsOfLink.end(), each.link.id) != idsOfLink.end()) continue;
      idsOfLink.push_back(each.link.id);
    }
    taken.push_back(each.at);
    box.links.push_back(std::move(each.link));
  }

  std::size_t lineStart = 0;
  // The test uses <=, so a trailing newline or an empty text still yields one final empty line.
  while (lineStart <= text.size()) {
    std::size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    const bool named =
        lower.substr(lineStart, lineEnd - lineStart).find(kMarketplace) != std::string::npos;
    const bool hasLink = std::any_of(taken.begin(), taken.end(), [&](std::size_t at) {
      return at >= lineStart && at < lineEnd;
    });
    // Each distinct trimmed line is recorded once, however often it appears.
    if (named && !hasLink) {
      Text line = Trimmed(std::string_view(text).substr(lineStart, lineEnd - lineStart));
      if (std::find(box.linesWithoutId.begin(), box.linesWithoutId.end(), line) ==
          box.linesWithoutId.end())
        box.linesWithoutId.push_back(std::move(line));
    }
    lineStart = lineEnd + 1;
  }
  return box;
}

Text SharedProductId(const Text& finalAddress, const Text& body) {
  // The final address is checked first, and the first link found there with an id wins.
  for (const ProductLink& link : ReadLinkBox(finalAddress).links) {
    if (!link.id.empty()) return link.id;
  }
  std::vector<Found> found = Ids(body, LowerAscii(body), true);
  if (found.empty()) return {};
  // Otherwise the earliest "/offer/<id>.html" in the body is used; with none, the result is empty.
  return std::min_element(found.begin(), found.end(),
                          [](const Found& a, const Found& b) { return a.at < b.at; })
      ->link.id;
}

}  // namespace tessaly
