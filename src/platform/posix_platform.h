// The real platform: standard error, standard output, the process's command line and files.
#pragma once

#include <array>
#include <memory>

#include "platform/arena_platform.h"

namespace fontskim::platform {

class PosixPlatform final : public ArenaPlatform {
 public:
  PosixPlatform(int argc, char** argv);

  void WriteConsole(std::string_view text) override;
  bool LocaleIsUtf8() override { return localeIsUtf8_; }
  void WriteReport(std::string_view text) override;
  void CloseReport() override;
  LoadStatus ReportError() override { return reportError_; }

  int ArgumentCount() override { return argc_ - 1; }
  std::string_view Argument(int index) override { return argv_[index]; }

  FileHandle OpenFile(std::string_view name, LoadStatus& ioError) override;
  std::int64_t FileSize(FileHandle file, LoadStatus& ioError) override;
  void ReadFile(FileHandle file, unsigned char* into, std::uint32_t count,
                LoadStatus& ioError) override;
  void RewindFile(FileHandle file, LoadStatus& ioError) override;
  std::span<const unsigned char> ReadStream(FileHandle file, std::uint32_t limit,
                                            LoadStatus& ioError) override;
  void CloseFile(FileHandle file, LoadStatus& ioError) override;

 protected:
  void StopProcess(int exitCode) override;

 private:
  void SendReport(std::string_view text);

  int argc_;
  char** argv_;
  bool localeIsUtf8_;
  bool reportIsTerminal_;
  std::array<char, 16384> reportBuffer_;
  std::size_t reportLength_ = 0;
  bool reportWritten_ = false;
  bool reportStopped_ = false;  // a write failed or the reader went away: nothing more is sent
  LoadStatus reportError_ = 0;
  std::unique_ptr<unsigned char[]> streamSpool_;
};

}  // namespace fontskim::platform
