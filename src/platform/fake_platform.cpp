/*
 * Plays the host from memory: files come from files_, report text ends in strings, and the
 * failures set in FakeOptions and FakeFile are reported by the matching calls. WriteReport buffers
 * or delivers at once; DeliverReport, which CloseReport also uses, is where report text reaches
 * report_ and bothChannels_. An open file is an entry of handles_ whose position the reads move
 * and a rewind resets.
 */
#include "platform/fake_platform.h"

#include <algorithm>
#include <cstring>

#include "platform/io_errors.h"

namespace fontskim::platform {

// The base is initialised before the members, so it reads its arguments before options is moved
// from.
FakePlatform::FakePlatform(FakeOptions options)
    : ArenaPlatform(options.heapAllowance, options.heapGap, options.heap),
      options_(std::move(options)) {}

void FakePlatform::WriteReport(std::string_view text) {
  reportWritten_ = true;
  if (options_.reportIsTerminal) {
    DeliverReport(text);
  } else {
    reportBuffer_.append(text);
  }
}

void FakePlatform::DeliverReport(std::string_view text) {
  if (reportStopped_) return;
  std::size_t n = text.size();
  // With room for 5, a 5-byte write is taken whole; one more byte then gives n = 0, which stops
  // the report and records the write error.
  if (options_.reportRoom) n = std::min(n, *options_.reportRoom - report_.size());
  report_.append(text.substr(0, n));
  bothChannels_.append(text.substr(0, n));
  if (n < text.size()) {
    reportStopped_ = true;
    reportError_ = options_.reportWriteError;
  }
}

void FakePlatform::CloseReport() {
  if (!reportWritten_) return;
  DeliverReport(reportBuffer_);
  reportBuffer_.clear();
  reportWritten_ = false;
  // A failed write, now or earlier, keeps its own error; the close error counts only while the
  // report was still going.
  if (!reportStopped_) reportError_ = options_.reportCloseError;
  reportStopped_ = true;
}

FileHandle FakePlatform::OpenFile(std::string_view name, LoadStatus& ioError) {
  auto it = files_.find(name);
  if (it == files_.end()) {
    ioError = kFileNotFound;
    return kNoFile;
  }
  ioError = it->second.openError;
  if (ioError != 0) return kNoFile;
  // The handle is this entry's index. CloseFile leaves the entry in place, so no number is used
  // twice.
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
  // Asked for 12 bytes of a 10-byte file, this copies 10, moves the position to 10 and reports
  // kReadPastEnd.
  const std::size_t n = std::min<std::size_t>(count, available);
  if (n != 0) std::memcpy(into, state.file->bytes.data() + state.position, n);
  state.position += n;
  if (n < count) ioError = kReadPastEnd;
}

void FakePlatform::RewindFile(FileHandle file, LoadStatus& ioError) {
  OpenFileState& state = handles_.at(static_cast<std::size_t>(file));
  ioError = state.file->rewindError;
  if (ioError == 0) state.position = 0;
}

std::span<const unsigned char> FakePlatform::ReadStream(FileHandle file, std::uint32_t limit,
                                                        LoadStatus& ioError) {
  OpenFileState& state = handles_.at(static_cast<std::size_t>(file));
  ioError = state.file->readError;
  if (ioError != 0) return {};
  const std::string& bytes = state.file->bytes;
  const std::size_t from = std::min(state.position, bytes.size());
  const std::size_t n = std::min<std::size_t>(limit, bytes.size() - from);
  state.position = from + n;
  // A view into the file's own bytes, not a copy; at the end it is empty with ioError 0.
  return {reinterpret_cast<const unsigned char*>(bytes.data()) + from, n};
}

void FakePlatform::CloseFile(FileHandle file, LoadStatus& ioError) {
  ioError = handles_.at(static_cast<std::size_t>(file)).file->closeError;
  --openFiles_;
}

void FakePlatform::StopProcess(int exitCode) {
  throw StopSignal{exitCode};
}

}  // namespace fontskim::platform
