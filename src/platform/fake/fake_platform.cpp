/*
 * Stands in for the host in memory: named files live in an ordered map, and options inject
 * failures at chosen points. Opening a path runs through one lookup that follows links, then
 * yields a numbered handle whose state holds the read position. Sequential reads move that
 * position, while reads at an offset leave it alone. Directory listings are built whole when
 * opened and handed out an entry at a time. Counters of open files, delivered bytes and buffer
 * memory are updated along the way, so opens and closes must be paired for them to balance.
 */
#include "platform/fake/fake_platform.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/io_errors.h"

namespace fontskim::platform {

namespace {

// The path as the file system's map holds it: no leading "./", no repeated "/" and none at the
// end.
std::string Normalised(std::string_view path) {
  while (path.starts_with("./") && path.size() > 2) path.remove_prefix(2);
  std::string out;
  for (char c : path) {
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out.push_back(c);
  }
  // The size check keeps a lone "/" as it is, while "a//b/" becomes "a/b".
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

}  // namespace

FakePlatform::FakePlatform(FakeOptions options) : options_(std::move(options)) {
  standardInput_.bytes = options_.standardInput;
  // As a stream its size is unknown: FileSize answers kNoFileSize even though the bytes are all
  // here.
  standardInput_.stream = true;
  standardInput_.readError = options_.standardInputError;
}

const FakeFile* FakePlatform::Find(std::string_view path, bool follow, LoadStatus& ioError,
                                   std::string* resolved) const {
  // A name held as it is typed is found as it is.
  if (const auto it = files_.find(path);
      it != files_.end() && it->second.kind != FakeKind::kSymbolicLink) {
    if (resolved != nullptr) *resolved = it->first;
    ioError = 0;
    return &it->second;
  }
  // Otherwise as the host reads a path: a name at a time, a link on the way always followed and
  // the last one when follow says so. A directory nobody added is taken to be there.
  std::string rest = Normalised(path);
  std::string name;
  int hops = 0;
  for (;;) {
    // The search starts past the slash that ended the previous name, so "a/b/c" is tried as "a",
    // "a/b" and "a/b/c". With an empty name it starts at 1, which keeps a leading "/" within the
    // first name.
    const std::size_t slash = rest.find('/', name.size() + 1);
    const bool last = slash == std::string::npos;
    name = last ? rest : rest.substr(0, slash);
    const auto it = files_.find(name);
    if (it == files_.end()) {
      if (!last) continue;
      ioError = kFileNotFound;
      return nullptr;
    }
    const FakeFile& file = it->second;
    if (file.kind == FakeKind::kSymbolicLink) {
      // As the host does: a chain of links this long is taken for a loop; a link where none is
      // followed is refused the same way.
      if ((last && !follow) || ++hops > 40) {
        ioError = kPathNotFound;
        return nullptr;
      }
      // The link's target replaces the part walked so far and the remainder stays: with link "l"
      // holding "d", "l/x" becomes "d/x". The name is cleared so that the walk begins again and
      // meets any link inside the target too.
      rest = Normalised(file.bytes + (last ? "" : rest.substr(slash)));
      name.clear();
      continue;
    }
    if (last) {
      if (resolved != nullptr) *resolved = name;
      ioError = 0;
      return &file;
    }
    if (file.kind != FakeKind::kDirectory) {
      ioError = kPathNotFound;  // not a directory
      return nullptr;
    }
  }
}

FileHandle FakePlatform::OpenHandle(const FakeFile& file, bool standardInput) {
  // The handle is the index of this entry. CloseFile leaves the entry in place, so numbers are not
  // reused. The entry points at the file, which must therefore outlive it.
  handles_.push_back({&file, standardInput ? standardInputPosition_ : 0, standardInput});
  ++openFiles_;
  return static_cast<FileHandle>(handles_.size() - 1);
}

WriteStep FakeReportSink::WriteSome(std::string_view text) {
  // Calls are counted from zero, including those that write nothing; the chosen one reports
  // neither progress nor an error.
  if (writes_++ == options_.zeroProgressWrite) return {0, 0};
  std::size_t n = text.size();
  // The room is for the whole report, not for one call: with room for 10 and 8 written, a text of
  // 5 gets 2 through, and the next call gets the write error. The subtraction relies on the report
  // being no longer than the room.
  if (options_.reportRoom) n = std::min(n, *options_.reportRoom - report_.size());
  if (n == 0) return {0, options_.reportWriteError};
  report_.append(text.substr(0, n));
  bothChannels_.append(text.substr(0, n));
  return {n, 0};
}

void FakePlatform::CloseReport() {
  if (reportChannel_.Finish()) reportChannel_.Closed(options_.reportCloseError);
}

FileHandle FakePlatform::OpenFile(std::string_view name, LoadStatus& ioError) {
  const FakeFile* file = Find(name, true, ioError);
  if (file == nullptr) return kNoFile;
  // A directory is refused as such even when it has an open error of its own; OpenEntry puts the
  // open error first.
  ioError = file->kind == FakeKind::kDirectory ? kAccessDenied : file->openError;
  if (ioError != 0) return kNoFile;
  return OpenHandle(*file, false);
}

FileHandle FakePlatform::OpenStandardInput(LoadStatus& ioError) {
  ioError = 0;
  return OpenHandle(standardInput_, true);
}

FileHandle FakePlatform::OpenEntry(std::string_view path, LoadStatus& ioError) {
  // A link as the last name is refused here, but links earlier in the path are still followed.
  const FakeFile* file = Find(path, false, ioError);
  if (file == nullptr) return kNoFile;
  ioError = file->openError;
  if (ioError == 0 && file->kind == FakeKind::kDirectory) ioError = kAccessDenied;
  if (ioError == 0 && file->kind != FakeKind::kRegular) ioError = kOtherHostError;
  if (ioError != 0) return kNoFile;
  return OpenHandle(*file, false);
}

DirectoryHandle FakePlatform::OpenDirectory(std::string_view path, bool followLink,
                                            LoadStatus& ioError) {
  std::string resolved;
  const FakeFile* directory = Find(path, followLink, ioError, &resolved);
  if (directory == nullptr) return kNoDirectory;
  if (directory->kind != FakeKind::kDirectory) {
    ioError = kPathNotFound;  // not a directory
    return kNoDirectory;
  }
  ioError = directory->openError;
  if (ioError != 0) return kNoDirectory;
  auto listing = std::make_unique<Listing>();
  listing->error = directory->readError;
  // The resolved name is used because the entries of a directory reached through a link are stored
  // under the target's name.
  const std::string prefix = resolved + "/";
  for (auto it = files_.lower_bound(prefix); it != files_.end() && it->first.starts_with(prefix);
       ++it) {
    const std::string_view name = std::string_view(it->first).substr(prefix.size());
    // Only direct children are listed: under "d/", "d/a" is taken and "d/b/c" skipped. "b" appears
    // only if it was added itself.
    if (name.empty() || name.find('/') != std::string_view::npos) continue;
    const FakeKind kind = it->second.kind;
    listing->entries.emplace_back(std::string(name),
                                  kind == FakeKind::kRegular     ? EntryKind::kRegular
                                  : kind == FakeKind::kDirectory ? EntryKind::kDirectory
                                                                 : EntryKind::kOther);
  }
  // Entries come out in descending order of name, so a caller that needs them sorted must sort
  // them.
  std::reverse(listing->entries.begin(), listing->entries.end());
  listings_.push_back(std::move(listing));
  ++openDirectories_;
  // The listing is owned by its unique_ptr, so this address holds while more directories are
  // opened. CloseDirectory only counts and frees nothing.
  return listings_.back().get();
}

bool FakePlatform::NextEntry(DirectoryHandle directory, std::string_view& name, EntryKind& kind,
                             LoadStatus& ioError) {
  Listing& listing = *static_cast<Listing*>(directory);
  ioError = 0;
  // The end is checked before the error, so a listing of one entry or none ends without reporting
  // it.
  if (listing.next == listing.entries.size()) return false;
  // A listing that fails does so after its first entry.
  if (listing.error != 0 && listing.next == 1) {
    // The position does not advance, so asking again gives the same error.
    ioError = listing.error;
    return false;
  }
  const auto& [entryName, entryKind] = listing.entries[listing.next++];
  name = entryName;
  kind = entryKind;
  return true;
}

void FakePlatform::CloseDirectory(DirectoryHandle /*directory*/) {
  --openDirectories_;
}

std::int64_t FakePlatform::FileSize(FileHandle file, LoadStatus& ioError) {
  const FakeFile& f = *handles_.at(static_cast<std::size_t>(file)).file;
  ioError = f.sizeError;
  if (ioError != 0) return 0;
  if (f.stream) return kNoFileSize;
  if (f.sparseSize) return static_cast<std::int64_t>(*f.sparseSize);
  // A reported size may differ from the bytes held, and reads go by the bytes.
  return f.reportedSize.value_or(static_cast<std::int64_t>(f.bytes.size()));
}

void FakePlatform::ReadFile(FileHandle file, unsigned char* into, std::uint32_t count,
                            LoadStatus& ioError) {
  OpenFileState& state = handles_.at(static_cast<std::size_t>(file));
  ioError = state.file->readError;
  if (ioError != 0) return;
  const std::size_t available =
      state.file->bytes.size() - std::min(state.position, state.file->bytes.size());
  const std::size_t n = std::min<std::size_t>(count, available);
  if (n != 0) std::memcpy(into, state.file->bytes.data() + state.position, n);
  state.position += n;
  bytesDelivered_ += n;
  // A short read still delivers what there is and moves the position: at 8 of 10 bytes, a count of
  // 4 copies 2, stops at 10 and sets the error.
  if (n < count) ioError = kReadPastEnd;
}

std::uint32_t FakePlatform::ReadSparse(const FakeFile& f, std::uint64_t offset, unsigned char* into,
                                       std::uint32_t count) {
  const std::uint64_t n =
      offset < *f.sparseSize ? std::min<std::uint64_t>(count, *f.sparseSize - offset) : 0;
  std::fill_n(into, n, 0);
  auto overlay = [&](std::uint64_t at, const std::string& bytes) {
    const std::uint64_t from = std::max(at, offset);
    const std::uint64_t to = std::min(at + bytes.size(), offset + n);
    for (std::uint64_t i = from; i < to; ++i)
      into[i - offset] = static_cast<unsigned char>(bytes[i - at]);
  };
  // Extents go over the leading bytes in their order, so the later one wins where they overlap.
  // Reading 50 bytes at 100 from a size of 120 gives 20, and an extent at 110 lands from into[10]
  // on.
  overlay(0, f.bytes);
  for (const FakeExtent& extent : f.extents) overlay(extent.offset, extent.bytes);
  bytesDelivered_ += n;
  return static_cast<std::uint32_t>(n);
}

std::uint32_t FakePlatform::ReadAt(FileHandle file, std::uint64_t offset, unsigned char* into,
                                   std::uint32_t count, LoadStatus& ioError) {
  const FakeFile& f = *handles_.at(static_cast<std::size_t>(file)).file;
  ioError = f.readError;
  if (ioError != 0) return 0;
  if (f.sparseSize) return ReadSparse(f, offset, into, count);
  const std::uint64_t from = std::min<std::uint64_t>(offset, f.bytes.size());
  // Reaching the end is no error here: the count returned is simply smaller, or zero past the end.
  const std::size_t n = std::min<std::size_t>(count, f.bytes.size() - from);
  std::copy_n(f.bytes.begin() + static_cast<std::ptrdiff_t>(from), n, into);
  bytesDelivered_ += n;
  return static_cast<std::uint32_t>(n);
}

void FakePlatform::RewindFile(FileHandle file, LoadStatus& ioError) {
  OpenFileState& state = handles_.at(static_cast<std::size_t>(file));
  ioError = state.file->rewindError;
  // A failed rewind leaves the position where it was.
  if (ioError == 0) state.position = 0;
}

std::uint32_t FakePlatform::ReadToEnd(FileHandle file, unsigned char* into, std::uint32_t limit,
                                      LoadStatus& ioError) {
  OpenFileState& state = handles_.at(static_cast<std::size_t>(file));
  ioError = state.file->readError;
  if (ioError != 0) return 0;
  const std::string& bytes = state.file->bytes;
  const std::size_t from = std::min(state.position, bytes.size());
  const std::size_t n = std::min<std::size_t>(limit, bytes.size() - from);
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(from), n, into);
  state.position = from + n;
  bytesDelivered_ += n;
  return static_cast<std::uint32_t>(n);
}

void FakePlatform::CloseFile(FileHandle file, LoadStatus& ioError) {
  const OpenFileState& state = handles_.at(static_cast<std::size_t>(file));
  // Even with a close error the handle counts as closed.
  ioError = state.file->closeError;
  // Standard input stays where the reads left it.
  if (state.standardInput) standardInputPosition_ = state.position;
  --openFiles_;
}

void* FakePlatform::ObtainBuffer(std::size_t size) {
  // Obtaining and growing share this count from zero: a refusedBuffer of 2 fails the third request
  // of either kind.
  if (bufferRequests_++ == options_.refusedBuffer) return nullptr;
  void* buffer = std::malloc(size);
  if (buffer == nullptr) return nullptr;
  bufferBytes_ += size;
  peakBufferBytes_ = std::max(peakBufferBytes_, bufferBytes_);
  return buffer;
}

void* FakePlatform::GrowBuffer(void* buffer, std::size_t oldSize, std::size_t size) {
  if (bufferRequests_++ == options_.refusedBuffer) return nullptr;
  void* grown = std::realloc(buffer, size);
  // On failure the old buffer is still the caller's and stays counted at its old size.
  if (grown == nullptr) return nullptr;
  bufferBytes_ += size - oldSize;
  peakBufferBytes_ = std::max(peakBufferBytes_, bufferBytes_);
  return grown;
}

void FakePlatform::ReturnBuffer(void* buffer, std::size_t size) {
  std::free(buffer);
  // The size must be the one last obtained or grown to, or the running total drifts.
  bufferBytes_ -= size;
}

}  // namespace fontskim::platform
