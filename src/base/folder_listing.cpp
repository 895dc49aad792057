/*
 * Lists a folder through the native listing and returns, as GBK text, only the entries whose names
 * survive conversion to GBK and back unchanged and whose FileLength is above zero.
 */
#include "base/folder_listing.h"

#include "base/file_primitives.h"
#include "base/file_system_edge.h"
#include "base/gbk.h"
#ifdef _WIN32
#include "base/wide_text.h"
#endif

namespace tessaly {
namespace {

bool NameOf(const detail::NativeString& native, Text& name) {
#ifdef _WIN32
  if (!WideFitsGbk(native)) return false;
  name = WideToGbk(native);
#else
  if (!IsValidUtf8(native)) return false;
  name = Utf8ToGbk(native);
  // Utf8ToGbk writes "?" for characters GBK lacks, so a name that does not come back unchanged
  // would point to a different file.
  if (GbkToUtf8(name) != native) return false;
#endif
  return true;
}

}  // namespace

std::vector<Text> NonEmptyFilesIn(const Text& folder) {
  std::vector<detail::NativeString> entries;
  if (folder.empty() || !detail::FolderEntries(detail::SystemFileName(folder), entries)) return {};
  std::vector<Text> names;
  for (const detail::NativeString& entry : entries) {
    Text name;
    if (!NameOf(entry, name)) continue;
    if (FileLength(folder + kPathSeparator + name) > 0) names.push_back(std::move(name));
  }
  return names;
}

}  // namespace tessaly
