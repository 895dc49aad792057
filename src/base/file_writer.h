#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <system_error>

#include "base/file_primitives.h"
#include "base/text.h"

namespace tessaly {

namespace detail {
class TemporaryFile;
// Defined in file_writer.cpp: nothing else needs to see inside it.
struct TemporaryFileDeleter {
  void operator()(TemporaryFile* file) const;
};
using TemporaryFilePointer = std::unique_ptr<TemporaryFile, TemporaryFileDeleter>;
}  // namespace detail

// A file written whole from pieces that arrive one after another, such as a body
// coming off the network: the bytes go to a temporary file beside `path`, which
// Commit puts in the file's place in one step. Readers see the old file or the new
// one, never a half-written one; a writer that is not committed (a failed write, a
// failed download, a run stopped mid-way) removes its temporary file and leaves the
// old file as it was. The temporary file is flushed to the disk before the swap
// only where it replaces a file, since only there could a crash lose something.
// Not thread-safe; it may be handed from one thread to another. `seams`, when
// given, must outlive the writer.
class FileWriter {
 public:
  explicit FileWriter(const Text& path, const FileSeams* seams = nullptr);
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // False when the temporary file could not be made (missing folder, a folder in
  // the way, an empty path); every call after that fails too.
  bool Opened() const;
  bool Write(const std::uint8_t* data, std::size_t size);
  long long Size() const { return size_; }
  // Done writing: the temporary file's handle goes now, the file stays for Commit or
  // Discard. A writer that waits to be committed then holds nothing the system counts
  // (a page's thousands of pictures, each waiting its turn). A write after it fails,
  // and the commit with it.
  void Close();
  // Puts the file in place; false (and the old file untouched) when any write
  // failed or the swap did.
  bool Commit();
  // Removes the temporary file now.
  void Discard();
  // Why the first step that failed did (the system's error); empty while none has.
  const std::error_code& Error() const { return error_; }

 private:
  Text path_;
  const FileSeams* seams_;
  detail::TemporaryFilePointer file_;
  bool failed_ = false;
  std::error_code error_;
  long long size_ = 0;
};

// Removes from `folder` the temporary files (".tessaly-<process>-<hex>-<n>.part")
// that writers of processes no longer running left there: a run killed mid-way, a
// crash. A running process's files stay, this one's too, since they may be written
// or committed yet. Nothing else is touched. How many went.
int RemoveLeftoverTemporaryFiles(const Text& folder);

}  // namespace tessaly
