#pragma once

// How the system reads the marketplace's pages: the regular expressions (for
// PatternMatcher) and the marker pairs (for TextBetween and AllTextsBetween). They
// are written here only, so the run, its tests and the fuzz targets read pages the
// same way. (The charset declaration the response decoding looks for is in
// http/response_decoding.h.) Markers are GBK: the Chinese ones are written as
// GBK bytes, as a constant cannot convert its UTF-8 source form.
namespace tessaly {

// A gallery picture; the group is the size suffix (".400x400" and the like) that
// the gallery puts before the extension.
inline constexpr char kGalleryPicturePattern[] =
    "https://cbu\\d+[.].*?[.].*?\\d+_\\d+([.]\\d+x4.*?)[.][a-zA-Z]{3}";
// A picture of the description document.
inline constexpr char kDescriptionPicturePattern[] = "(https://cbu.*?[.].*?[.].*?[.][a-zA-Z]{3})";
// A picture of the first SKU option list.
inline constexpr char kSkuPicturePattern[] = "(https://.*?[.].*?[.].*?[.][a-zA-Z]{3})";

// The text between `left` and `right`.
struct BetweenMarkers {
  const char* left;
  const char* right;
};

inline constexpr BetweenMarkers kTitleMarkers{"og:title\" content=\"", "\""};
inline constexpr BetweenMarkers kPriceMarkers{"og:product:price\" content=\"", "\""};
// "货号:" … "，"
inline constexpr BetweenMarkers kItemNumberMarkers{"\xBB\xF5\xBA\xC5:", "\xA3\xAC"};
inline constexpr BetweenMarkers kGalleryMarkers{"tab-trigger", "<a hidefocus"};
inline constexpr BetweenMarkers kDescriptionDocumentMarkers{"data-tfs-url=\"", "\""};
// The first option list only: the next list begins after its "]},".
inline constexpr BetweenMarkers kSkuOptionsMarkers{"skuProps", "]},"};
inline constexpr BetweenMarkers kSkuNameMarkers{"name\":\"", "\""};

// "手机号登录": the login form the marketplace shows instead of a product to a
// visitor it takes for a scraper.
inline constexpr char kWallText[] = "\xCA\xD6\xBB\xFA\xBA\xC5\xB5\xC7\xC2\xBC";

}  // namespace tessaly
