#include "platform/fake/fake_platform.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/io_errors.h"

namespace fontskim::platform {

FakePlatform::FakePlatform(FakeOptions options) : options_(std::move(options)) {}

WriteStep FakeReportSink::WriteSome(std::string_view text) {
  if (writes_++ == options_.zeroProgressWrite) return {0, 0};
  std::size_t n = text.size();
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
  auto it = files_.find(name);
  if (it == files_.end()) {
    ioError = kFileNotFound;
    return kNoFile;
  }
  ioError = it->second.openError;
  if (ioError != 0) return kNoFile;
  handles_.push_back({&it->second, 0});
  ++openFiles_;
  return static_cast<FileHandle>(handles_.size() - 1);
}

std::int64_t FakePlatform::FileSize(FileHandle file, LoadStatus& ioError) {
  const FakeFile& f = *handles_.at(static_cast<std::size_t>(file)).file;
  ioError = f.sizeError;
  if (ioError != 0) return 0;
  if (f.stream) return kNoFileSize;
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
  if (n < count) ioError = kReadPastEnd;
}

std::uint32_t FakePlatform::ReadAt(FileHandle file, std::uint64_t offset, unsigned char* into,
                                   std::uint32_t count, LoadStatus& ioError) {
  const FakeFile& f = *handles_.at(static_cast<std::size_t>(file)).file;
  ioError = f.readError;
  if (ioError != 0) return 0;
  const std::uint64_t from = std::min<std::uint64_t>(offset, f.bytes.size());
  const std::size_t n = std::min<std::size_t>(count, f.bytes.size() - from);
  std::copy_n(f.bytes.begin() + static_cast<std::ptrdiff_t>(from), n, into);
  bytesDelivered_ += n;
  return static_cast<std::uint32_t>(n);
}

void FakePlatform::RewindFile(FileHandle file, LoadStatus& ioError) {
  OpenFileState& state = handles_.at(static_cast<std::size_t>(file));
  ioError = state.file->rewindError;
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
  ioError = handles_.at(static_cast<std::size_t>(file)).file->closeError;
  --openFiles_;
}

void* FakePlatform::ObtainBuffer(std::size_t size) {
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
  if (grown == nullptr) return nullptr;
  bufferBytes_ += size - oldSize;
  peakBufferBytes_ = std::max(peakBufferBytes_, bufferBytes_);
  return grown;
}

void FakePlatform::ReturnBuffer(void* buffer, std::size_t size) {
  std::free(buffer);
  bufferBytes_ -= size;
}

}  // namespace fontskim::platform
