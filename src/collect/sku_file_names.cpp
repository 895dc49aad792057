#include "collect/sku_file_names.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "collect/safe_name.h"
#include "text/text_primitives.h"

namespace tessaly {
namespace {

// File names compared as Windows compares them, for the ASCII letters. A GBK
// character's second byte may be such a letter too: folding it can only make two
// names count as one that Windows would keep apart, which costs a "(2)", never a
// picture.
std::string FoldedName(const Text& name) {
  std::string folded = name;
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

}  // namespace

void GiveSkuPicturesDistinctFiles(std::vector<SkuPicture>& pictures) {
  static const Text kSuffix = ".jpg";
  // The picture each file name holds, and the next number to try for a name.
  std::unordered_map<std::string, Text> holder;
  std::unordered_map<std::string, int> nextNumber;
  // Each option name with each picture it came with: a repeat is no new file.
  std::unordered_set<std::string> placed;
  std::vector<SkuPicture> distinct;
  distinct.reserve(pictures.size());
  for (SkuPicture& picture : pictures) {
    const std::string key = FoldedName(picture.fileName);
    if (!placed.insert(key + '\0' + picture.address).second) continue;
    const auto [held, added] = holder.emplace(key, picture.address);
    if (added) {
      distinct.push_back(std::move(picture));
      continue;
    }
    if (held->second == picture.address) continue;
    Text stem = picture.fileName;
    if (stem.ends_with(kSuffix)) stem.resize(stem.size() - kSuffix.size());
    int& number = nextNumber.try_emplace(key, 2).first->second;
    for (;; ++number) {
      const Text suffix = ConcatText("(", ToText(number), ")", kSuffix);
      Text name = SafeName(stem, suffix) + suffix;
      const auto [numbered, free] = holder.emplace(FoldedName(name), picture.address);
      if (free) {
        picture.fileName = std::move(name);
        distinct.push_back(std::move(picture));
        ++number;
        break;
      }
      // The same picture already has this numbered name: one file.
      if (numbered->second == picture.address) break;
    }
  }
  pictures = std::move(distinct);
}

}  // namespace tessaly
