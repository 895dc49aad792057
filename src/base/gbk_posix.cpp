#include <algorithm>
#include <memory>

#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utypes.h>

#include "base/charset_names.h"
#include "base/gbk.h"

namespace tessaly {
namespace {

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// Code page 936 as Windows defines it: GBK with the euro sign at 0x80.
constexpr char kGbkName[] = "windows-936";

Converter OpenConverter(const char* name) {
  UErrorCode error = U_ZERO_ERROR;
  Converter converter(ucnv_open(name, &error));
  if (U_FAILURE(error)) return nullptr;
  return converter;
}

// A converter of its own for each conversion: ICU converters are not thread-safe,
// and opening one costs well under a microsecond, since ICU keeps the table it
// is made from once loaded.
Converter GbkConverter() {
  Converter opened = OpenConverter(kGbkName);
  UErrorCode error = U_ZERO_ERROR;
  if (opened) ucnv_setSubstChars(opened.get(), "?", 1, &error);
  return opened;
}

// Runs an ICU conversion into a buffer of `guess` units. ICU reports the length
// it needs when the buffer is short, so a second try with that length always does.
template <typename Out, typename Convert>
Out Converted(std::size_t guess, Convert convert) {
  Out out(guess, typename Out::value_type{});
  UErrorCode error = U_ZERO_ERROR;
  int32_t length = convert(out, error);
  if (error == U_BUFFER_OVERFLOW_ERROR) {
    out.assign(static_cast<std::size_t>(length) + 1, typename Out::value_type{});
    error = U_ZERO_ERROR;
    length = convert(out, error);
  }
  if (U_FAILURE(error)) return {};
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::u16string ToUtf16(UConverter* converter, std::string_view bytes) {
  if (bytes.empty() || converter == nullptr) return {};
  return Converted<std::u16string>(bytes.size() + 1, [&](std::u16string& out, UErrorCode& error) {
    ucnv_reset(converter);
    return ucnv_toUChars(converter, out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                         static_cast<int32_t>(bytes.size()), &error);
  });
}

Text FromUtf16(UConverter* converter, std::u16string_view utf16) {
  if (utf16.empty() || converter == nullptr) return {};
  return Converted<Text>(utf16.size() * 2 + 1, [&](Text& out, UErrorCode& error) {
    ucnv_reset(converter);
    return ucnv_fromUChars(converter, out.data(), static_cast<int32_t>(out.size()),
                           reinterpret_cast<const UChar*>(utf16.data()),
                           static_cast<int32_t>(utf16.size()), &error);
  });
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  if (utf8.empty()) return {};
  std::u16string out(utf8.size() + 1, u'\0');
  int32_t length = 0;
  UErrorCode error = U_ZERO_ERROR;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                       &length, utf8.data(), static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr,
                       &error);
  if (U_FAILURE(error)) return {};
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  if (utf16.empty()) return {};
  std::string out(utf16.size() * 3 + 1, '\0');
  int32_t length = 0;
  UErrorCode error = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length,
                     reinterpret_cast<const UChar*>(utf16.data()),
                     static_cast<int32_t>(utf16.size()), 0xFFFD, nullptr, &error);
  if (U_FAILURE(error)) return {};
  out.resize(static_cast<std::size_t>(length));
  return out;
}

// ASCII is the same bytes in UTF-8 and in GBK, so such a text needs no converter:
// most texts of a page (addresses, numbers, names of fields) are ASCII.
bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

Text Utf8ToGbk(std::string_view utf8) {
  if (IsAscii(utf8)) return Text(utf8);
  return Utf16ToGbk(Utf8ToUtf16(utf8));
}

Text Utf16ToGbk(std::u16string_view utf16) {
  if (utf16.empty()) return {};
  return FromUtf16(GbkConverter().get(), utf16);
}

std::string GbkToUtf8(std::string_view gbk) {
  if (IsAscii(gbk)) return std::string(gbk);
  return Utf16ToUtf8(GbkToUtf16(gbk));
}

std::u16string GbkToUtf16(std::string_view gbk) {
  if (gbk.empty()) return {};
  return ToUtf16(GbkConverter().get(), gbk);
}

bool IsValidUtf8(std::string_view bytes) {
  // Preflighting measures without writing; a malformed sequence is an error.
  UErrorCode error = U_ZERO_ERROR;
  int32_t length = 0;
  u_strFromUTF8(nullptr, 0, &length, bytes.data(), static_cast<int32_t>(bytes.size()), &error);
  return error == U_BUFFER_OVERFLOW_ERROR || error == U_STRING_NOT_TERMINATED_WARNING ||
         U_SUCCESS(error);
}

bool CharsetToGbk(std::string_view bytes, const std::string& charset, Text& out) {
  // Only the shared table's names: ICU knows many more, which the Windows build
  // could not read, and a page must give the same text on both.
  const KnownCharset* known = LookUpCharset(charset);
  if (known == nullptr) return false;
  Converter source = OpenConverter(known->icuName);
  if (!source) return false;
  out = Utf16ToGbk(ToUtf16(source.get(), bytes));
  return true;
}

}  // namespace tessaly
