#include "text/file_writer.h"

#include "text/file_primitives.h"
#include "text/file_system_edge.h"

namespace tessaly {

FileWriter::FileWriter(const Text& path) : path_(path) {
  if (!path.empty()) file_ = detail::CreateTemporaryBeside(path);
  failed_ = !file_;
}

FileWriter::~FileWriter() { Discard(); }

bool FileWriter::Opened() const { return file_ != nullptr; }

bool FileWriter::Write(const std::uint8_t* data, std::size_t size) {
  if (failed_) return false;
  if (size == 0) return true;
  if (detail::InjectedWriteFault(path_) || !detail::AppendToTemporary(*file_, data, size)) {
    failed_ = true;
    return false;
  }
  size_ += static_cast<long long>(size);
  return true;
}

bool FileWriter::Commit() {
  if (failed_) {
    Discard();
    return false;
  }
  const bool placed = detail::MoveTemporaryIntoPlace(*file_);
  file_.reset();
  failed_ = true;  // a writer is committed once
  return placed;
}

void FileWriter::Discard() {
  if (file_) detail::RemoveTemporary(*file_);
  file_.reset();
  failed_ = true;
}

bool WriteFileBytesParts(const Text& path, const std::vector<const Bytes*>& parts) {
  FileWriter writer(path);
  for (const Bytes* part : parts) {
    if (part != nullptr && !writer.Write(part->data(), part->size())) return false;
  }
  return writer.Commit();
}

}  // namespace tessaly
