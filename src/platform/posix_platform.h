// The real platform: standard error, standard output, the process's command line and files.
#pragma once

#include <limits.h>

#include <array>

#include "platform/platform.h"
#include "platform/report_channel.h"

namespace fontskim::platform {

// Writes to one file descriptor.
class DescriptorSink final : public ByteSink {
 public:
  explicit DescriptorSink(int fd) : fd_(fd) {}
  WriteStep WriteSome(std::string_view text) override;
  void WaitUntilWritable() override;

 private:
  int fd_;
};

// Holds ReportOut's buffer and a path's copy: one instance, in static storage, not on the stack.
class PosixPlatform final : public Platform {
 public:
  PosixPlatform(int argc, char** argv);

  void WriteConsole(std::string_view text) override;
  bool LocaleIsUtf8() override { return localeIsUtf8_; }
  void WriteReport(std::string_view text) override { report_.Write(text); }
  void CloseReport() override;
  void FlushReport() override { report_.Flush(); }
  bool ReportStopped() override { return report_.stopped(); }
  LoadStatus ReportError() override { return report_.error(); }

  int ArgumentCount() override { return argc_ - 1; }
  std::string_view Argument(int index) override { return argv_[index]; }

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

  std::uint64_t MemoryAllowance() override { return kMemoryAllowance; }
  void* ObtainBuffer(std::size_t size) override;
  void* GrowBuffer(void* buffer, std::size_t oldSize, std::size_t size) override;
  void ReturnBuffer(void* buffer, std::size_t size) override;

  // Ends the process with the exit code; the run's stop sequence has been done.
  [[noreturn]] void Exit(int exitCode);

 private:
  // Copies name into path_ with its terminating zero; false, with ioError set, when it is longer
  // than any path the host opens.
  bool CopyPath(std::string_view name, LoadStatus& ioError);
  // Opens path_ with flags; answers the descriptor, or kNoFile with ioError set.
  FileHandle OpenPath(int flags, LoadStatus& ioError);

  int argc_;
  char** argv_;
  bool localeIsUtf8_;
  DescriptorSink console_;
  DescriptorSink reportOut_;
  ReportChannel report_;
  std::array<char, PATH_MAX> path_;  // the name to open, with its terminating zero
  // The size the open found for the file it opened, until that file is closed.
  struct OpenedFile {
    FileHandle file = kNoFile;
    std::int64_t size = 0;
  } opened_;
};

}  // namespace fontskim::platform
