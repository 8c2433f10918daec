// A platform held wholly in memory, for running the whole program in-process: arguments and
// files in; the bytes of both channels out.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/report_channel.h"

namespace fontskim::platform {

// What an entry of the in-memory file system is. A link's bytes are the path it points to.
enum class FakeKind : std::uint8_t { kRegular, kDirectory, kSymbolicLink, kFifo };

// Bytes that lie far into a sparse file.
struct FakeExtent {
  std::uint64_t offset;
  std::string bytes;
};

// A file of the in-memory file system; each error, when set, is what that operation reports.
// A directory's entries are the files whose names are its own, "/" and one name more; its
// openError is what opening it for listing reports, its readError what the listing then does.
struct FakeFile {
  std::string bytes;
  FakeKind kind = FakeKind::kRegular;
  // Set: a sparse file of this size, its bytes, then the extents, and zeros everywhere else.
  std::optional<std::uint64_t> sparseSize;
  std::vector<FakeExtent> extents;
  bool stream = false;                       // a pipe or a device: no size, read to its end
  std::optional<std::int64_t> reportedSize;  // a size that differs from what a read delivers
  LoadStatus openError = 0;
  LoadStatus sizeError = 0;
  LoadStatus readError = 0;
  LoadStatus rewindError = 0;
  LoadStatus closeError = 0;
};

struct FakeOptions {
  std::vector<std::string> arguments;
  // What standard input holds; a read error, when set, is what reading it reports.
  std::string standardInput;
  LoadStatus standardInputError = 0;
  bool localeIsUtf8 = true;
  bool reportIsTerminal = false;
  // Bytes that reach ReportOut's destination before its writes fail with the host error
  // reportWriteError (an errno value; EPIPE is a reader that has gone away).
  std::optional<std::size_t> reportRoom = std::nullopt;
  int reportWriteError = 0;
  int reportCloseError = 0;  // an errno value, or 0 for a close that succeeds
  // The host write (counted from 0, on ReportOut) that takes nothing and reports no error.
  std::optional<std::size_t> zeroProgressWrite = std::nullopt;
  // The request for working memory (counted from 0, a growth counting as one) that the host
  // refuses: the image, or a pipe's spool as it grows.
  std::optional<std::size_t> refusedBuffer = std::nullopt;
  std::uint64_t memoryAllowance = kMemoryAllowance;
};

// ReportOut's destination: what reaches it, as the host would take it.
class FakeReportSink final : public ByteSink {
 public:
  FakeReportSink(const FakeOptions& options, std::string& report, std::string& bothChannels)
      : options_(options), report_(report), bothChannels_(bothChannels) {}
  WriteStep WriteSome(std::string_view text) override;
  std::size_t writes() const { return writes_; }

 private:
  const FakeOptions& options_;
  std::string& report_;
  std::string& bothChannels_;
  std::size_t writes_ = 0;
};

class FakePlatform final : public Platform {
 public:
  explicit FakePlatform(FakeOptions options = {});

  void AddFile(const std::string& name, FakeFile file) { files_[name] = std::move(file); }
  void AddFile(const std::string& name, std::string bytes) {
    files_[name].bytes = std::move(bytes);
  }

  // What reached each channel's destination; ReportOut's buffer counts only once flushed.
  const std::string& console() const { return console_; }
  const std::string& report() const { return report_; }
  // Both channels in the order their bytes reached their destinations, as on one terminal.
  const std::string& bothChannels() const { return bothChannels_; }
  std::string_view unflushedReport() const { return reportChannel_.pending(); }
  // The host writes ReportOut's destination was asked for, failed or not.
  std::size_t reportWrites() const { return reportSink_.writes(); }
  int openFiles() const { return openFiles_; }
  // Every byte the files delivered, by any read: what a run cost in reading.
  std::uint64_t bytesDelivered() const { return bytesDelivered_; }
  // The most working memory held at any one time, and what is held now.
  std::uint64_t peakBufferBytes() const { return peakBufferBytes_; }
  std::uint64_t bufferBytes() const { return bufferBytes_; }

  void WriteConsole(std::string_view text) override {
    console_.append(text);
    bothChannels_.append(text);
  }
  bool LocaleIsUtf8() override { return options_.localeIsUtf8; }
  void WriteReport(std::string_view text) override { reportChannel_.Write(text); }
  void CloseReport() override;
  void FlushReport() override { reportChannel_.Flush(); }
  bool ReportStopped() override { return reportChannel_.stopped(); }
  LoadStatus ReportError() override { return reportChannel_.error(); }

  int ArgumentCount() override { return static_cast<int>(options_.arguments.size()); }
  std::string_view Argument(int index) override {
    return options_.arguments.at(static_cast<std::size_t>(index - 1));
  }

  FileHandle OpenFile(std::string_view name, LoadStatus& ioError) override;
  std::int64_t FileSize(FileHandle file, LoadStatus& ioError) override;
  void ReadFile(FileHandle file, unsigned char* into, std::uint32_t count,
                LoadStatus& ioError) override;
  void RewindFile(FileHandle file, LoadStatus& ioError) override;
  std::uint32_t ReadAt(FileHandle file, std::uint64_t offset, unsigned char* into,
                       std::uint32_t count, LoadStatus& ioError) override;
  std::uint32_t ReadToEnd(FileHandle file, unsigned char* into, std::uint32_t limit,
                          LoadStatus& ioError) override;
  void CloseFile(FileHandle file, LoadStatus& ioError) override;

  FileHandle OpenStandardInput(LoadStatus& ioError) override;
  FileHandle OpenEntry(std::string_view path, LoadStatus& ioError) override;
  DirectoryHandle OpenDirectory(std::string_view path, bool followLink,
                                LoadStatus& ioError) override;
  bool NextEntry(DirectoryHandle directory, std::string_view& name, EntryKind& kind,
                 LoadStatus& ioError) override;
  void CloseDirectory(DirectoryHandle directory) override;
  int openDirectories() const { return openDirectories_; }

  std::uint64_t MemoryAllowance() override { return options_.memoryAllowance; }
  void* ObtainBuffer(std::size_t size) override;
  void* GrowBuffer(void* buffer, std::size_t oldSize, std::size_t size) override;
  void ReturnBuffer(void* buffer, std::size_t size) override;

 private:
  struct OpenFileState {
    const FakeFile* file;
    std::size_t position;
    bool standardInput = false;
  };
  // A listing: the entries' names, given out in the reverse of their byte order, so that a
  // caller that needs an order makes it.
  struct Listing {
    std::vector<std::pair<std::string, EntryKind>> entries;
    std::size_t next = 0;
    LoadStatus error = 0;
  };

  // The entry path names, the links on its way followed and its own when follow says so, and,
  // when asked, the name it is held under; nullptr, with ioError set, when there is none.
  const FakeFile* Find(std::string_view path, bool follow, LoadStatus& ioError,
                       std::string* resolved = nullptr) const;
  FileHandle OpenHandle(const FakeFile& file, bool standardInput);
  std::uint32_t ReadSparse(const FakeFile& f, std::uint64_t offset, unsigned char* into,
                           std::uint32_t count);

  FakeOptions options_;
  std::map<std::string, FakeFile, std::less<>> files_;
  std::vector<OpenFileState> handles_;
  int openFiles_ = 0;
  FakeFile standardInput_;
  std::size_t standardInputPosition_ = 0;
  std::vector<std::unique_ptr<Listing>> listings_;
  int openDirectories_ = 0;
  std::uint64_t bytesDelivered_ = 0;
  std::string console_;
  std::string report_;
  std::string bothChannels_;
  FakeReportSink reportSink_{options_, report_, bothChannels_};
  ReportChannel reportChannel_{reportSink_, options_.reportIsTerminal};
  std::size_t bufferRequests_ = 0;
  std::uint64_t bufferBytes_ = 0;
  std::uint64_t peakBufferBytes_ = 0;
};

}  // namespace fontskim::platform
