// The Windows program carries its icons as files (src/app/win32), written by
// scripts/make-windows-icon from the pictures the Qt app draws. A drawing changed
// without the files written again would give the two programs different icons.
#include "app/qt/app_icons.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QString>

namespace tessaly {
namespace {

// The picture of `side` pixels in the icon file at `path`; a null image when the file
// has none of that size. Premultiplied, as it is shown: the colour an icon file keeps
// for a wholly transparent pixel is no part of the picture.
QImage IconFilePicture(const QString& path, int side) {
  QImageReader reader(path, "ico");
  for (int i = 0; i < reader.imageCount(); ++i) {
    if (!reader.jumpToImage(i)) break;
    const QImage picture = reader.read();
    if (picture.width() == side)
      return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  return {};
}

QImage Drawn(const QPixmap& picture) {
  return picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TEST(AppIconsTest, WindowsIconFilesShowTheQtAppsPictures) {
  const QString folder = QStringLiteral(TESSALY_WINDOWS_ICON_DIR);
  const QIcon program = ProgramIcon();
  for (int side : {16, 32, 48, 64, 128}) {
    const QImage file = IconFilePicture(folder + "/tessaly.ico", side);
    ASSERT_FALSE(file.isNull()) << "tessaly.ico has no picture of " << side << " pixels";
    EXPECT_EQ(file, Drawn(program.pixmap(side, side)))
        << side << " pixels: run scripts/make-windows-icon and commit the files";
  }
  EXPECT_EQ(IconFilePicture(folder + "/help.ico", 16), Drawn(QuestionMarkPicture()))
      << "help.ico: run scripts/make-windows-icon and commit the files";
}

}  // namespace
}  // namespace tessaly
