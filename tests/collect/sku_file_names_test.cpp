/*
 * Checks that GiveSkuPicturesDistinctFiles rewrites a list of pictures in place so that no two
 * different pictures share a file name. Names are held in GBK. A later clash is numbered "(2)",
 * "(3)" before the extension, and names that differ only in letter case count as a clash. A repeat
 * of the same name and address folds into one entry. Shown turns the result into UTF-8
 * "name=address" strings so each case compares as one vector. A second test checks that numbering
 * shortens a name that is already 255 bytes long.
 */
#include "collect/sku_file_names.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/gbk.h"

namespace tessaly {
namespace {

// "<file name>=<address>" of each picture, UTF-8.
std::vector<std::string> Shown(const std::vector<SkuPicture>& pictures) {
  std::vector<std::string> shown;
  for (const SkuPicture& picture : pictures) {
    // The stored name is GBK, so it is converted back to UTF-8 before joining. This lets the
    // expected strings be written as UTF-8 literals.
    shown.push_back(GbkToUtf8(picture.fileName) + "=" + picture.address);
  }
  return shown;
}

TEST(SkuFileNamesTest, EveryDistinctPictureGetsAFileOfItsOwn) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> options;  // file name, address
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {"distinct names stay", {{"红色.jpg", "A"}, {"蓝色.jpg", "B"}}, {"红色.jpg=A", "蓝色.jpg=B"}},
      {"same name, two pictures",
       {{"红色.jpg", "A"}, {"红色.jpg", "B"}},
       {"红色.jpg=A", "红色(2).jpg=B"}},
      {"same name, three pictures",
       {{"红色.jpg", "A"}, {"红色.jpg", "B"}, {"红色.jpg", "C"}},
       {"红色.jpg=A", "红色(2).jpg=B", "红色(3).jpg=C"}},
      {"same picture twice is one file", {{"红色.jpg", "A"}, {"红色.jpg", "A"}}, {"红色.jpg=A"}},
      {"a repeat of a numbered picture is one file",
       {{"红色.jpg", "A"}, {"红色.jpg", "B"}, {"红色.jpg", "B"}, {"红色.jpg", "A"}},
       {"红色.jpg=A", "红色(2).jpg=B"}},
      {"an option already named with the number",
       {{"红色.jpg", "A"}, {"红色(2).jpg", "B"}, {"红色.jpg", "C"}},
       {"红色.jpg=A", "红色(2).jpg=B", "红色(3).jpg=C"}},
      {"names Windows takes for one",
       {{"Red.jpg", "A"}, {"red.jpg", "B"}},
       {"Red.jpg=A", "red(2).jpg=B"}},
      {"two names, one picture stay two files",
       {{"红色.jpg", "A"}, {"蓝色.jpg", "A"}},
       {"红色.jpg=A", "蓝色.jpg=A"}},
  };
  for (const Case& c : cases) {
    std::vector<SkuPicture> pictures;
    // SkuPicture takes the address first and the file name second, the reverse of the table's
    // pairs. The name is encoded to GBK, the form in which the function under test receives it.
    for (const auto& [name, address] : c.options) pictures.push_back({address, Utf8ToGbk(name)});
    // The call works in place. As the repeat cases show, it can drop entries as well as rename
    // them.
    GiveSkuPicturesDistinctFiles(pictures);
    EXPECT_EQ(Shown(pictures), c.files) << c.name;
  }
}

TEST(SkuFileNamesTest, NumberedNameStillFitsTheFileSystem) {
  const Text longName = std::string(251, 'a') + ".jpg";  // 255 bytes, the most there may be
  std::vector<SkuPicture> pictures = {{"A", longName}, {"B", longName}};
  GiveSkuPicturesDistinctFiles(pictures);
  ASSERT_EQ(pictures.size(), 2u);
  // The "(2)" adds three bytes to a 255-byte name, so three 'a's are cut from the stem and the
  // extension is kept: 248 + 3 + 4 = 255.
  EXPECT_EQ(pictures[1].fileName, std::string(248, 'a') + "(2).jpg");
}

}  // namespace
}  // namespace tessaly
