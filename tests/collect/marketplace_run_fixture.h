#pragma once

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "base/gbk.h"
#include "collect/collection_run.h"
#include "collect/run_context.h"
#include "config/hosts.h"
#include "support/fake_window.h"
#include "support/fixture_marketplace.h"
#include "support/temp_dir.h"

namespace tessaly::testing {

// Whole runs through CollectionRun against the fixture marketplace, without a
// display, in a fresh run directory.
class MarketplaceRunTest : public ::testing::Test {
 protected:
  MarketplaceRunTest() : seams_(marketplace_, context_) {}

  // Links of the given products, one a line, as a user pastes them.
  void PasteLinks(const std::vector<std::string>& ids) {
    window_.links.clear();
    for (const std::string& id : ids) window_.links += FixtureMarketplace::ProductLink(id) + "\n";
  }

  // As the app runs it (the settings file or the defaults), unless TESSALY_TEST_JOBS
  // names how many pictures are fetched at once: ctest runs these tests once more
  // with one at a time, and every tree they assert must come out the same.
  RunEnd Run() {
    const char* jobs = std::getenv("TESSALY_TEST_JOBS");
    if (jobs == nullptr || *jobs == '\0') return RunInWindow(context_, window_);
    RunSettings settings;
    settings.jobs = std::atoi(jobs);
    return RunInWindow(context_, window_, settings);
  }

  // The run directory's tree without the run's failure log, the records of complete
  // products and the product lists, which tests of their own look at.
  std::string Tree() const {
    std::istringstream lines(DescribeTree(run_directory_.path()));
    std::string tree;
    for (std::string line; std::getline(lines, line);) {
      const std::size_t name = line.rfind('/', line.size() - 2) + 1;  // npos + 1 is 0
      const std::string_view file = std::string_view(line).substr(name);
      if (file.starts_with("采集日志.txt (") || file.starts_with("采集记录.txt (") ||
          file.starts_with("商品清单.csv (") || file.starts_with("商品一览.html (") ||
          file.starts_with("商品规格.csv (") || file.starts_with("商品属性.csv (")) {
        continue;
      }
      tree += line + "\n";
    }
    return tree;
  }
  // The lines of the category folder's record of complete products, each without its
  // time: "<id>\t<boxes>".
  std::vector<std::string> RecordedProducts(const std::string& category = "阿里巴巴") const {
    std::istringstream record(Read(category + "/采集记录.txt"));
    std::vector<std::string> products;
    for (std::string line; std::getline(record, line);) {
      EXPECT_TRUE(line.ends_with("\r")) << line;
      products.push_back(line.substr(0, line.rfind('\t')));
    }
    return products;
  }
  std::string Read(const std::string& relative) const {
    return ReadNativeFile(run_directory_.Join(relative));
  }

  // DescribeTree's form of the given lines ("folder/" or "file (size)").
  static std::string TreeOf(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    std::string tree;
    for (const std::string& line : lines) tree += line + "\n";
    return tree;
  }
  static std::string FileLine(const std::string& path, const std::string& content) {
    return path + " (" + std::to_string(content.size()) + ")";
  }
  static std::string ImageLine(const std::string& path, const std::string& address) {
    return FileLine(path, FixtureMarketplace::ImageBytes(address));
  }

  // The information file's bytes, GBK.
  static std::string InfoFile(const std::string& id, const std::string& title,
                              const std::string& item, const std::string& price) {
    return Utf8ToGbk("宝贝id：" + id + "\r\n宝贝链接：" + FixtureMarketplace::ProductLink(id) +
                     "\r\n标题：" + title + "\r\n货号：" + item + "\r\n价格：" + price);
  }

  TempDir run_directory_;
  // The runs' own: their folder is run_directory_.
  RunContext context_{run_directory_.gbk_path()};
  FixtureMarketplace marketplace_;
  MarketplaceSeams seams_;
  FakeWindow window_;
};

}  // namespace tessaly::testing
