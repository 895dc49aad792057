/*
 * Lists the GBK names of a folder's non-empty files, skipping entries whose native names cannot be
 * carried exactly in GBK; an empty folder path or a failed listing gives an empty list.
 */
#include "text/folder_listing.h"

#include "text/file_primitives.h"
#include "text/file_system_edge.h"
#include "text/gbk.h"
#include "text/text_primitives.h"
#ifdef _WIN32
#include "text/wide_text.h"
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
  // The round trip must give back the same bytes, or the joined path would name a different file.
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
    if (FileLength(ConcatText(folder, kPathSeparator, name)) > 0) names.push_back(std::move(name));
  }
  return names;
}

}  // namespace tessaly
