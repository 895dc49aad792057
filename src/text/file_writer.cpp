// How a file is written whole, the same on every system; file_system_edge.h names
// the few native calls it is made of.
#include "text/file_writer.h"

#include <atomic>
#include <cstdio>
#include <random>
#include <string>

#include "text/file_primitives.h"
#include "text/file_system_edge.h"

namespace tessaly {
namespace detail {
namespace {

// A name for a temporary file beside `target` that no other writer, in this
// process or another, picks at the same time.
NativeString TemporarySibling(const NativeString& target) {
  static std::atomic<unsigned> counter{0};
  static const unsigned seed = std::random_device{}();
  const std::size_t slash = target.rfind(kNativeSeparator);
  NativeString sibling = slash == NativeString::npos ? NativeString() : target.substr(0, slash + 1);
  char name[64];
  std::snprintf(name, sizeof name, ".tessaly-%lu-%x-%u.part", ProcessNumber(), seed,
                counter.fetch_add(1));
  for (const char* c = name; *c != '\0'; ++c) sibling += static_cast<NativeChar>(*c);
  return sibling;
}

bool WriteAll(NativeHandle file, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const long long written = WriteSome(file, data, size);
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

// The temporary file of a FileWriter, beside the file it is to replace or become.
// To the user a replaced file is only emptied and refilled: a symbolic link stays
// a link (its target is replaced, beside itself) and the file keeps its
// permissions.
class TemporaryFile {
 public:
  TemporaryFile(NativeString temporary, NativeString target, NativeHandle handle)
      : temporary_(std::move(temporary)), target_(std::move(target)), file_(handle) {}
  ~TemporaryFile() { Remove(); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Null when the file cannot be made (a missing folder, one not writable, a link
  // that leads nowhere): nothing was created then.
  static TemporaryFilePointer Beside(const Text& path) {
    NativeString target;
    if (!WriteTarget(path, target)) return nullptr;
    for (int attempt = 0; attempt < 16; ++attempt) {
      NativeString temporary = TemporarySibling(target);
      bool nameTaken = false;
      const NativeHandle handle = CreateExclusive(temporary, nameTaken);
      if (handle == NoHandle()) {
        if (nameTaken) continue;
        return nullptr;
      }
      TemporaryFilePointer file(new TemporaryFile(std::move(temporary), target, handle));
      if (NativeExists(file->target_) && !TakePermissionsOf(handle, file->target_)) return nullptr;
      return file;
    }
    return nullptr;
  }

  bool Append(const std::uint8_t* data, std::size_t size) {
    return file_.valid() && WriteAll(file_.get(), data, size);
  }

  bool MoveIntoPlace() {
    // Flushed to the disk before the swap only where an old file would be lost: a
    // crash then leaves the old content or the new, never an empty file in its
    // place. New files skip it; a run writes thousands of them and a crash can
    // only cost a file that was not there before.
    // Looked at now: the file may have come into being since the writer began.
    const bool replaces = NativeExists(target_);
    bool written = file_.valid() && (!replaces || FlushToDisk(file_.get()));
    written = file_.Close() && written;
    if (!written || !RenameIntoPlace(temporary_, target_, replaces)) {
      Remove();
      return false;
    }
    temporary_.clear();
    return true;
  }

  void Remove() {
    file_.Close();
    if (!temporary_.empty()) DeleteNative(temporary_);
    temporary_.clear();
  }

 private:
  NativeString temporary_;
  NativeString target_;
  NativeFile file_;
};

void TemporaryFileDeleter::operator()(TemporaryFile* file) const { delete file; }

}  // namespace detail

FileWriter::FileWriter(const Text& path) : path_(path) {
  if (!path.empty()) file_ = detail::TemporaryFile::Beside(path);
  failed_ = !file_;
}

FileWriter::~FileWriter() { Discard(); }

bool FileWriter::Opened() const { return file_ != nullptr; }

bool FileWriter::Write(const std::uint8_t* data, std::size_t size) {
  if (failed_) return false;
  if (size == 0) return true;
  if (detail::InjectedWriteFault(path_) || !file_->Append(data, size)) {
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
  const bool placed = file_->MoveIntoPlace();
  file_.reset();
  failed_ = true;  // a writer is committed once
  return placed;
}

void FileWriter::Discard() {
  if (file_) file_->Remove();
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
