#pragma once

#include "base/gbk.h"
#include "base/text.h"

// The folders a product's pictures go into, inside its product folder. The steps
// write into them, the product list counts them and the overview page shows them:
// each name is written here once.
namespace tessaly {

enum class PictureFolder { kMain, kSku, kDescription, kVideo };

// The folder's name in UTF-8.
constexpr const char* PictureFolderName(PictureFolder folder) {
  switch (folder) {
    case PictureFolder::kMain:
      return "主图";
    case PictureFolder::kSku:
      return "SKU图";
    case PictureFolder::kDescription:
      return "详情图";
    case PictureFolder::kVideo:
      return "主图视频";
  }
  return "";
}

// The folder's name as the run's texts hold it (GBK).
inline Text PictureFolderText(PictureFolder folder) { return Utf8ToGbk(PictureFolderName(folder)); }

}  // namespace tessaly
