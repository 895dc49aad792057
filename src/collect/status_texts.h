#pragma once

#include "base/text.h"

// The run's status texts, as the main window's status label shows them and the
// collector prints them (GBK): the one place their words are written.
namespace tessaly::status_texts {

// "程序启动......": the run has begun.
const Text& Started();
// "共检测到 N 个宝贝，正在下载第 M 个".
Text Progress(int count, int index);
// "下载完毕,点击查看！".
const Text& Finished();
// "未检测到宝贝ID".
const Text& NoProductId();
// "遇到防采集，请更新cookies".
const Text& Wall();
// The wall that refuses the whole network: what to do instead of new cookies.
const Text& RefusedNetwork();
// "网络似乎有问题！": the version gate's box, and the first pages finding no network.
const Text& NoNetwork();
// "有新版本了，建议更新" and the release page, a line below.
Text NewVersion(const Text& release);

}  // namespace tessaly::status_texts
