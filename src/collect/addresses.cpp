#include "collect/addresses.h"

#include "base/file_primitives.h"
#include "base/gbk.h"
#include "config/hosts.h"
#include "text/text_primitives.h"

namespace tessaly {

bool HasUpdateChannel() { return hosts::kWebHost[0] != '\0'; }

Text VersionTextAddress() {
  if (!HasUpdateChannel()) return {};
  return ConcatText("http://", hosts::kWebHost, "/e/yz/didud_uvadadu.txt");
}

Text ReleasePageAddress() {
  if (!HasUpdateChannel()) return {};
  return ConcatText("https://", hosts::kWebHost, "/archives/311");
}

Text HomePageAddress(bool secure) {
  return ConcatText(secure ? "https://" : "http://", hosts::kHomeHost);
}

Text ProductPageAddress(const Text& matchedText) {
  return ConcatText("https://", hosts::kProductHost, "/offer/", matchedText);
}

Text WallMarkerImageAddress() {
  return ConcatText("https://", hosts::kImageHost, "/tfs/TB1Kbbnehv1gK0jSZFFXXb0sXXa-566-527.png");
}

Text GuidePath(const Text& runDirectory) {
  return ConcatText(runDirectory, kPathSeparator, "使用说明.html"_gbk);
}

Text TutorialAddress(const Text& runDirectory) {
  return HasUpdateChannel() ? ReleasePageAddress() : FileAddress(GuidePath(runDirectory));
}

Text FileAddress(const Text& path) {
  // ReplaceText goes character by character, so a backslash that is the second
  // byte of a GBK character stays where it is.
  Text address = ReplaceText(path, "%", "%25");
  address = ReplaceText(address, "#", "%23");
  address = ReplaceText(address, "?", "%3F");
  // A separator on Windows, an ordinary name byte elsewhere.
  address = ReplaceText(address, "\\", Text(kPathSeparator) == "\\" ? "/" : "%5C");
  // C:/x becomes file:///C:/x, /x file:///x, and a share //host/x file://host/x.
  if (TextLeft(address, 2) == "//") return ConcatText("file:", address);
  if (TextLeft(address, 1) != "/") return ConcatText("file:///", address);
  return ConcatText("file://", address);
}

}  // namespace tessaly
