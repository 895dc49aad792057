// How a file is written whole, the same on every system; file_system_edge.h names
// the few native calls it is made of.
#include "base/file_writer.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/error_words.h"
#include "base/file_primitives.h"
#include "base/file_system_edge.h"

namespace tessaly {
namespace detail {
namespace {

// Chosen once a process: with the process number it tells this process's temporary
// files from those of an earlier process that had the same number.
unsigned ProcessSeed() {
  static const unsigned seed = std::random_device{}();
  return seed;
}

constexpr std::string_view kTemporaryPrefix = ".tessaly-";
constexpr std::string_view kTemporarySuffix = ".part";

// A name for a temporary file beside `target` that no other writer, in this
// process or another, picks at the same time: the process, its seed, and a number
// drawn afresh for each name. Two writers that still draw the same one are told
// apart by the exclusive create, which has the second draw again.
NativeString TemporarySibling(const NativeString& target) {
  const std::size_t slash = target.rfind(kNativeSeparator);
  NativeString sibling = slash == NativeString::npos ? NativeString() : target.substr(0, slash + 1);
  char name[64];
  std::snprintf(name, sizeof name, ".tessaly-%lu-%x-%u.part", ProcessNumber(), ProcessSeed(),
                static_cast<unsigned>(std::random_device{}()));
  for (const char* c = name; *c != '\0'; ++c) sibling += static_cast<NativeChar>(*c);
  return sibling;
}

// One number of a temporary file's name, up to the next '-' or the end, in decimal
// or in lower-case hexadecimal; false unless it is one, and fits 32 bits as every
// number TemporarySibling writes does.
bool TakeNumber(std::string_view& rest, int base, unsigned long& value) {
  const std::size_t end = std::min(rest.find('-'), rest.size());
  if (end == 0 || end > 10) return false;
  unsigned long long number = 0;
  for (const char c : rest.substr(0, end)) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) return false;
    number = number * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
  }
  if (number > 0xFFFFFFFFull) return false;
  value = static_cast<unsigned long>(number);
  rest.remove_prefix(end == rest.size() ? end : end + 1);
  return true;
}

// The process and the seed named by a temporary file's name, when `native` is
// exactly such a name.
bool TemporaryOwner(const NativeString& native, unsigned long& process, unsigned long& seed) {
  std::string name;
  for (const NativeChar c : native) {
    if (c < 0x20 || c > 0x7E) return false;
    name += static_cast<char>(c);
  }
  std::string_view rest = name;
  if (!rest.starts_with(kTemporaryPrefix) || !rest.ends_with(kTemporarySuffix)) return false;
  rest.remove_prefix(kTemporaryPrefix.size());
  rest.remove_suffix(kTemporarySuffix.size());
  unsigned long drawn = 0;
  return TakeNumber(rest, 10, process) && TakeNumber(rest, 16, seed) &&
         TakeNumber(rest, 10, drawn) && rest.empty();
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
  // `error` tells why, read before anything else can overwrite the system's word.
  static TemporaryFilePointer Beside(const Text& path, std::error_code& error) {
    NativeString target;
    if (!WriteTarget(path, target)) {
      error = LastSystemError();
      return nullptr;
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
      NativeString temporary = TemporarySibling(target);
      bool nameTaken = false;
      const NativeHandle handle = CreateExclusive(temporary, nameTaken);
      if (handle == NoHandle()) {
        if (nameTaken) continue;
        error = LastSystemError();
        return nullptr;
      }
      TemporaryFilePointer file(new TemporaryFile(std::move(temporary), target, handle));
      if (NativeExists(file->target_) && !TakePermissionsOf(handle, file->target_)) {
        error = LastSystemError();
        return nullptr;
      }
      return file;
    }
    error = std::make_error_code(std::errc::file_exists);
    return nullptr;
  }

  bool Append(const std::uint8_t* data, std::size_t size) {
    return file_.valid() && WriteAll(file_.get(), data, size);
  }

  // False when the close itself failed (a late write error).
  bool Close() { return file_.Close(); }

  bool MoveIntoPlace(std::error_code& error) {
    // Flushed to the disk before the swap only where an old file would be lost: a
    // crash then leaves the old content or the new, never an empty file in its
    // place. New files skip it; a run writes thousands of them and a crash can
    // only cost a file that was not there before.
    // Looked at now: the file may have come into being since the writer began.
    const bool replaces = NativeExists(target_);
    bool written = !replaces || Flush();
    written = file_.Close() && written;
    if (!written || !RenameIntoPlace(temporary_, target_, replaces)) {
      error = WriteError(target_);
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
  bool Flush() {
    if (file_.valid()) return FlushToDisk(file_.get());
    // Closed once it was written: opened again for the flush alone.
    NativeFile again(OpenToFlush(temporary_));
    return again.valid() && FlushToDisk(again.get());
  }

  NativeString temporary_;
  NativeString target_;
  NativeFile file_;
};

void TemporaryFileDeleter::operator()(TemporaryFile* file) const { delete file; }

}  // namespace detail

FileWriter::FileWriter(const Text& path, const FileSeams* seams) : path_(path), seams_(seams) {
  if (!path.empty()) {
    file_ = detail::TemporaryFile::Beside(path, error_);
  } else {
    error_ = std::make_error_code(std::errc::no_such_file_or_directory);
  }
  failed_ = !file_;
}

FileWriter::~FileWriter() { Discard(); }

bool FileWriter::Opened() const { return file_ != nullptr; }

bool FileWriter::Write(const std::uint8_t* data, std::size_t size) {
  if (failed_) return false;
  if (size == 0) return true;
  if (seams_ != nullptr && seams_->WriteFails(path_)) {
    error_ = std::make_error_code(std::errc::no_space_on_device);
    failed_ = true;
    return false;
  }
  if (!file_->Append(data, size)) {
    error_ = LastSystemError();
    failed_ = true;
    return false;
  }
  size_ += static_cast<long long>(size);
  return true;
}

void FileWriter::Close() {
  if (!failed_ && !file_->Close()) {
    error_ = LastSystemError();
    failed_ = true;
  }
}

bool FileWriter::Commit() {
  if (failed_) {
    Discard();
    return false;
  }
  const bool placed = file_->MoveIntoPlace(error_);
  file_.reset();
  failed_ = true;  // a writer is committed once
  return placed;
}

void FileWriter::Discard() {
  if (file_) file_->Remove();
  file_.reset();
  failed_ = true;
}

bool WriteFileBytesParts(const Text& path, const std::vector<const Bytes*>& parts,
                         const FileSeams* seams, std::error_code* why) {
  FileWriter writer(path, seams);
  const auto failed = [&writer, why] {
    if (why != nullptr) *why = writer.Error();
    return false;
  };
  for (const Bytes* part : parts) {
    if (part != nullptr && !writer.Write(part->data(), part->size())) return failed();
  }
  return writer.Commit() || failed();
}

int RemoveLeftoverTemporaryFiles(const Text& folder) {
  using namespace detail;
  const NativeString native = SystemFileName(folder);
  std::vector<NativeString> names;
  if (!FolderEntries(native, names)) return 0;
  int removed = 0;
  for (const NativeString& name : names) {
    unsigned long process = 0;
    unsigned long seed = 0;
    if (!TemporaryOwner(name, process, seed)) continue;
    // The system gives a number again once its process has ended: the file is this
    // process's own only when it has this process's seed too.
    const bool running =
        process == ProcessNumber() ? seed == ProcessSeed() : ProcessRunning(process);
    if (running) continue;
    NativeString path = native;
    if (!path.empty() && path.back() != kNativeSeparator) path += kNativeSeparator;
    path += name;
    DeleteNative(path);
    if (!NativeExists(path)) ++removed;
  }
  return removed;
}

}  // namespace tessaly
