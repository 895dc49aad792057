/*
 * Gives each test a private scratch folder and file helpers that take UTF-8 paths. A UTF-8 string
 * becomes a std::filesystem path only through NativePath, and Utf8Path turns a path back into a
 * UTF-8 string with "/" between folders. TempDir makes its folder in the constructor and aborts
 * the test program if it cannot. Its destructor removes the folder and everything in it. Join,
 * ReadNativeFile, WriteNativeFile and the other helpers then address files inside that folder.
 */
#include "support/temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include <stdlib.h>

#include "base/file_primitives.h"
#include "base/gbk.h"

namespace tessaly::testing {

namespace fs = std::filesystem;

#ifdef _WIN32
// The UTF-8 bytes are copied into a u8string as they are, so the path is built from UTF-8 rather
// than read in the ANSI code page.
fs::path NativePath(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Path(const fs::path& path) {
  const std::u8string utf8 = path.generic_u8string();
  return std::string(utf8.begin(), utf8.end());
}

namespace {
// The C runtime has no mkdtemp.
std::string MakeTemporaryFolder() {
  std::random_device random;
  // A random number can name a folder that already exists, and then create_directory returns
  // false, so the loop moves on to the next number. After 100 failed names the empty result makes
  // the constructor abort.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate =
        fs::temp_directory_path() / ("tessaly-test-" + std::to_string(random()));
    std::error_code error;
    // With "/" between folders, so that tests compare paths the same way on
    // both systems; the file routines take either separator.
    if (fs::create_directory(candidate, error)) return Utf8Path(candidate);
  }
  return {};
}
}  // namespace
#else
fs::path NativePath(const std::string& utf8) { return fs::path(utf8); }

std::string Utf8Path(const fs::path& path) { return path.generic_string(); }

namespace {
std::string MakeTemporaryFolder() {
  // mkdtemp overwrites the six X's inside the buffer, so on success pattern already holds the
  // created folder's name.
  std::string pattern = (fs::temp_directory_path() / "tessaly-test-XXXXXX").string();
  return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}
}  // namespace
#endif

TempDir::TempDir() {
  path_ = MakeTemporaryFolder();
  // Without a folder of its own a test would write into the real file system.
  if (path_.empty()) std::abort();
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing; a folder that cannot be removed is
  // left behind quietly.
  if (!path_.empty()) fs::remove_all(NativePath(path_), ignored);
}

Text TempDir::gbk_path() const { return Utf8ToGbk(path_); }

JoinedPath TempDir::Join(const std::string& relative) const {
#ifdef _WIN32
  // Every "/" becomes a backslash, including those in relative and those Utf8Path put in path_.
  // For example, C:/T/tessaly-test-7 joined with "a/b.txt" gives C:\T\tessaly-test-7\a\b.txt.
  std::string joined = path_ + "\\" + relative;
  std::replace(joined.begin(), joined.end(), '/', '\\');
  return JoinedPath(joined);
#else
  return JoinedPath(path_ + "/" + relative);
#endif
}

std::string ReadNativeFile(const std::string& path) {
  std::ifstream in(NativePath(path), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void WriteNativeFile(const std::string& path, const std::string& content) {
  std::ofstream(NativePath(path), std::ios::binary | std::ios::trunc) << content;
}

bool NativeExists(const std::string& path) {
  std::error_code ignored;
  return fs::exists(NativePath(path), ignored);
}

bool NativeIsDirectory(const std::string& path) {
  std::error_code ignored;
  return fs::is_directory(NativePath(path), ignored);
}

std::string DescribeTree(const std::string& root) {
  std::vector<std::string> lines;
  std::error_code ignored;
  const fs::path top = NativePath(root);
  // The error_code overloads keep an unreadable entry from throwing. A missing root gives the end
  // iterator at once, so the description is empty.
  for (auto it = fs::recursive_directory_iterator(top, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    std::string relative = Utf8Path(fs::relative(it->path(), top, ignored));
    if (it->is_directory(ignored)) {
      lines.push_back(relative + "/");
    } else {
      lines.push_back(relative + " (" + std::to_string(it->file_size(ignored)) + ")");
    }
  }
  // Sorting makes the text independent of the order in which the directory is walked. It sorts
  // plain bytes, so "a (3)" comes before "a/".
  std::sort(lines.begin(), lines.end());
  std::string tree;
  for (const std::string& line : lines) tree += line + "\n";
  return tree;
}

}  // namespace tessaly::testing
