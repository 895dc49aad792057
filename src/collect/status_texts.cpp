#include "collect/status_texts.h"

#include "base/gbk.h"
#include "text/text_primitives.h"

namespace tessaly::status_texts {

const Text& Started() {
  static const Text kText = "程序启动......"_gbk;
  return kText;
}

Text Progress(int count, int index) {
  static const Text kFound = "共检测到 "_gbk;
  static const Text kDownloading = " 个宝贝，正在下载第 "_gbk;
  static const Text kUnit = " 个"_gbk;
  return ConcatText(kFound, ToText(count), kDownloading, ToText(index), kUnit);
}

const Text& Finished() {
  static const Text kText = "下载完毕,点击查看！"_gbk;
  return kText;
}

const Text& NoProductId() {
  static const Text kText = "未检测到宝贝ID"_gbk;
  return kText;
}

const Text& Wall() {
  static const Text kText = "遇到防采集，请更新cookies"_gbk;
  return kText;
}

const Text& RefusedNetwork() {
  // New cookies would not help: sending the seller to the settings again and again
  // would only send them in circles.
  static const Text kText =
      "遇到防采集：当前网络被拒绝访问，更新 Cookie 无用，请稍后再试或更换网络"_gbk;
  return kText;
}

const Text& NoNetwork() {
  static const Text kText = "网络似乎有问题！"_gbk;
  return kText;
}

Text NewVersion(const Text& release) { return ConcatText("有新版本了，建议更新\r\n"_gbk, release); }

}  // namespace tessaly::status_texts
