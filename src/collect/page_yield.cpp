/*
 * Pulls the parts of a classic-layout product page out of its text. Marker pairs cut out the
 * title, item number, price and the description document's address, and a pattern matcher collects
 * the gallery, description and SKU picture addresses. Text values go through character-reference
 * decoding, and the title also through SanitizeName. Each SKU picture's address is paired with a
 * file name built from the option name at the same position.
 */
#include "collect/page_yield.h"

#include "collect/addresses.h"
#include "collect/character_references.h"
#include "collect/file_name.h"
#include "collect/page_patterns.h"
#include "collect/sanitize_name.h"
#include "text/pattern_matcher.h"
#include "text/text_between.h"
#include "text/text_primitives.h"

namespace tessaly {
namespace {

Text Between(const Text& text, const BetweenMarkers& markers) {
  return TextBetween(text, markers.left, markers.right);
}

// Every match of `pattern`. A search stopped at the engine's work bound still
// yields the matches found before that point.
std::vector<Text> AllMatches(const char* pattern, const Text& subject) {
  PatternMatcher matcher;
  matcher.Search(pattern, subject);
  std::vector<Text> matches;
  // Match numbers are 1-based, so the loop runs from 1 to MatchCount inclusive.
  for (int i = 1; i <= matcher.MatchCount(); ++i) matches.push_back(matcher.MatchText(i));
  return matches;
}

}  // namespace

Text SkuFileName(const Text& optionName, int position) {
  static const Text kSuffix = ".jpg";
  // The position replaces an empty name: option 3 without a name becomes FileName("3", ".jpg") +
  // ".jpg".
  return FileName(optionName.empty() ? ToText(position) : optionName, kSuffix) + kSuffix;
}

// A page writes "&quot;" where the seller wrote a quote: the names are made of
// what a person reads.
Text ProductTitle(const Text& page) {
  return SanitizeName(DecodeCharacterReferences(Between(page, kTitleMarkers)));
}

Text ProductItemNumber(const Text& page) {
  return DecodeCharacterReferences(Between(page, kItemNumberMarkers));
}

Text ProductPrice(const Text& page) {
  return DecodeCharacterReferences(Between(page, kPriceMarkers));
}

// Finding either the wall text or the wall picture's address anywhere in the page is enough.
bool MeetsClassicWall(const Text& page) {
  return FindText(page, kWallText, 1, false) != -1 ||
         FindText(page, WallMarkerImageAddress(), 1, false) != -1;
}

std::vector<Text> GalleryPictureAddresses(const Text& page) {
  PatternMatcher matcher;
  matcher.Search(kGalleryPicturePattern, Between(page, kGalleryMarkers));
  std::vector<Text> addresses;
  for (int i = 1; i <= matcher.MatchCount(); ++i) {
    // The match's first sub-match is replaced by empty text wherever it occurs in the match,
    // leaving the full-size address.
    addresses.push_back(ReplaceText(matcher.MatchText(i), matcher.SubMatchText(i, 1), "", 1,
                                    kAllOccurrences, true));
  }
  return addresses;
}

Text DescriptionDocumentAddress(const Text& page) {
  return Between(page, kDescriptionDocumentMarkers);
}

std::vector<Text> DescriptionPictureAddresses(const Text& document) {
  return AllMatches(kDescriptionPicturePattern, document);
}

std::vector<SkuPicture> SkuPictures(const Text& page) {
  const Text options = Between(page, kSkuOptionsMarkers);
  TextArray names;
  // Names are taken from the same option section as the pictures, so the positions of the two
  // lists line up.
  AllTextsBetween(options, kSkuNameMarkers.left, kSkuNameMarkers.right, names, false, 0, {}, {},
                  false, false, 0);
  std::vector<SkuPicture> pictures;
  int index = 0;
  for (Text& address : AllMatches(kSkuPicturePattern, options)) {
    ++index;
    // Item is indexed by the same 1-based counter; a picture past the last name gets an empty
    // name, and SkuFileName then uses its position.
    pictures.push_back({std::move(address), SkuFileName(names.Item(index), index)});
  }
  return pictures;
}

}  // namespace tessaly
