#pragma once

#include <cctype>
#include <string>
#include <string_view>

// The category folder's product list, its tables of options and attributes and the
// overview page carry the times of their products; two runs that collect the same
// write them byte for byte the same otherwise.
namespace tessaly::testing {

inline bool IsProductListName(std::string_view name) {
  return name == "商品清单.csv" || name == "商品一览.html" || name == "商品规格.csv" ||
         name == "商品属性.csv";
}

// Every "YYYY-MM-DD HH:MM:SS" as "0000-00-00 00:00:00".
inline std::string TimesMasked(std::string text) {
  constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
  for (std::size_t at = 0; at + kShape.size() <= text.size(); ++at) {
    bool matches = true;
    for (std::size_t i = 0; i < kShape.size() && matches; ++i) {
      const auto c = static_cast<unsigned char>(text[at + i]);
      matches =
          kShape[i] == 'd' ? std::isdigit(c) != 0 : c == static_cast<unsigned char>(kShape[i]);
    }
    if (!matches) continue;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
      if (kShape[i] == 'd') text[at + i] = '0';
    }
    at += kShape.size() - 1;
  }
  return text;
}

// A tree of DescribeTree without the lines of product lists and overview pages.
inline std::string WithoutProductLists(const std::string& tree) {
  std::string kept;
  std::size_t from = 0;
  while (from < tree.size()) {
    const std::size_t end = std::min(tree.find('\n', from), tree.size());
    const std::string_view line = std::string_view(tree).substr(from, end - from);
    const std::size_t slash = line.rfind('/', line.empty() ? 0 : line.size() - 2);
    std::string_view name = slash == std::string_view::npos ? line : line.substr(slash + 1);
    name = name.substr(0, name.rfind(" ("));
    if (!IsProductListName(name)) kept.append(line).append("\n");
    from = end + 1;
  }
  return kept;
}

}  // namespace tessaly::testing
