// The script data of today's pages and description documents: the object literals
// read out of a page and turned into JSON, and the pictures of a description. What
// must hold is that no literal is read past the text, that what goes to the JSON
// parser is UTF-8 without a zero byte, and that every picture handed to the download
// is an http(s) address a text can hold.
//
// Input: the marker to look for, up to a zero byte; the response headers of a
// description document, up to the next; the rest is the page or document.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/gbk.h"
#include "collect/description_document.h"
#include "collect/script_literal.h"
#include "fuzz_input.h"

namespace {

using tessaly::Text;

// Enough literals to reach every kind of start; a hostile page may open thousands.
constexpr int kCheckedStarts = 16;

// JSON as LiteralAsJson and LiteralAfter give it: UTF-8 a text can come from, and
// never a reason for the parser to throw.
void CheckJson(const std::optional<std::string>& json) {
  if (!json) return;
  FUZZ_CHECK(tessaly::IsValidUtf8(*json));
  FUZZ_CHECK(json->find('\0') == std::string::npos);
  const nlohmann::json parsed = nlohmann::json::parse(*json, nullptr, false);
  static_cast<void>(parsed.is_discarded());
}

void CheckPictures(const std::vector<Text>& pictures) {
  std::unordered_set<std::string_view> seen;
  for (const Text& address : pictures) {
    FUZZ_CHECK(address.find('\0') == Text::npos);
    FUZZ_CHECK(address.starts_with("http://") || address.starts_with("https://"));
    FUZZ_CHECK(seen.insert(address).second);
  }
}

void CheckLiterals(std::string_view page) {
  int checked = 0;
  for (std::size_t start = page.find_first_of("{["); start != std::string_view::npos;
       start = page.find_first_of("{[", start + 1)) {
    if (++checked > kCheckedStarts) break;
    const std::size_t end = tessaly::LiteralEnd(page, start);
    if (end == std::string_view::npos) continue;
    FUZZ_CHECK(end > start && end <= page.size());
    FUZZ_CHECK(page[end - 1] == '}' || page[end - 1] == ']');
    // A literal LiteralEnd accepts is one LiteralAsJson reads.
    const auto json = tessaly::LiteralAsJson(page.substr(start, end - start));
    FUZZ_CHECK(json.has_value());
    CheckJson(json);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tessaly::fuzz::FuzzInput input(data, size);
  const std::string marker = input.Field();
  const Text headers = input.Field();
  const Text page = input.Rest();

  // The literal readers, on the page as it came and from the first marker.
  CheckLiterals(page);
  CheckJson(tessaly::LiteralAsJson(page));
  CheckJson(tessaly::LiteralAfter(page, marker));

  // The description: decoded as its headers say, then read in today's form or by
  // its image tags.
  const Text document =
      tessaly::DecodeDescriptionDocument(tessaly::Bytes(page.begin(), page.end()), headers);
  FUZZ_CHECK(document.find('\0') == Text::npos);
  for (const Text* text : {&page, &document}) {
    if (const auto pictures = tessaly::OfferDetailsPictures(*text)) CheckPictures(*pictures);
    CheckPictures(tessaly::ImageTagPictures(*text));
  }
  return 0;
}
