#include "collect/category_folder.h"

#include <vector>

#include "base/file_primitives.h"
#include "base/gbk.h"
#include "collect/file_name.h"
#include "collect/product_folder.h"
#include "text/character_search.h"
#include "text/text_primitives.h"

namespace tessaly {
namespace {

// The levels as typed, split character by character: a backslash that is the second
// byte of a GBK character (誠 is D5 5C) is no separator.
std::vector<Text> Levels(const Text& path) {
  std::vector<Text> levels(1);
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto byte = static_cast<unsigned char>(path[i]);
    if (IsLeadByte(byte) && i + 1 < path.size()) {
      levels.back().append(path, i, 2);
      ++i;
    } else if (byte == '/' || byte == '\\') {
      levels.emplace_back();
    } else {
      levels.back() += path[i];
    }
  }
  return levels;
}

}  // namespace

Text CategoryFolderOf(const Text& category) {
  Text folder;
  for (const Text& level : Levels(category)) {
    if (level.empty() || level == "." || level == "..") continue;
    const Text name = FileName(level);
    if (!name.empty()) folder += ConcatText(name, kPathSeparator);
  }
  return folder.empty() ? ConcatText("阿里巴巴"_gbk, kPathSeparator) : folder;
}

void MakeCategoryFolder(RunState& state) {
  Text folder = state.Context.runDirectory;
  // CategoryFolderOf left no separator inside a level, so splitting again finds
  // exactly its levels.
  for (const Text& level : Levels(state.CategoryFolder)) {
    if (level.empty()) continue;
    folder = ConcatText(folder, kPathSeparator, level);
    if (!EnsureFolder(state, folder)) return;
  }
}

}  // namespace tessaly
