#include "platform/posix_platform.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <string>

#include "platform/io_errors.h"

namespace fontskim::platform {
namespace {

constexpr int kConsole = STDERR_FILENO;
constexpr int kReportOut = STDOUT_FILENO;

// Failed writes are not reported and change nothing: the run goes on as if they had succeeded.
void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t written = write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

PosixPlatform::PosixPlatform(int argc, char** argv)
    : argc_(argc), argv_(argv), reportIsTerminal_(isatty(kReportOut) == 1) {
  // A reader that goes away (fontskim FONT | head -1) must not end the run.
  std::signal(SIGPIPE, SIG_IGN);
}

void PosixPlatform::WriteConsole(std::string_view text) {
  WriteAll(kConsole, text);
}

bool PosixPlatform::ConsoleIsUtf8() {
  std::setlocale(LC_CTYPE, "");
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

void PosixPlatform::WriteReport(std::string_view text) {
  if (reportIsTerminal_) {
    WriteAll(kReportOut, text);
    return;
  }
  if (text.size() > reportBuffer_.size() - reportLength_) {
    FlushReport();
    if (text.size() > reportBuffer_.size()) {
      WriteAll(kReportOut, text);
      return;
    }
  }
  std::memcpy(reportBuffer_.data() + reportLength_, text.data(), text.size());
  reportLength_ += text.size();
}

void PosixPlatform::FlushReport() {
  WriteAll(kReportOut, {reportBuffer_.data(), reportLength_});
  reportLength_ = 0;
}

FileHandle PosixPlatform::OpenFile(std::string_view name, LoadStatus& ioError) {
  const std::string path(name);
  int fd = -1;
  do {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    ioError = OpenErrorNumber(name, errno);
    return kNoFile;
  }
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    close(fd);
    ioError = kAccessDenied;
    return kNoFile;
  }
  ioError = 0;
  return fd;
}

std::int64_t PosixPlatform::FileSize(FileHandle file, LoadStatus& ioError) {
  struct stat info {};
  if (fstat(file, &info) != 0) {
    ioError = IoErrorNumber(errno);
    return 0;
  }
  ioError = 0;
  return info.st_size;
}

void PosixPlatform::ReadFile(FileHandle file, unsigned char* into, std::uint32_t count,
                             LoadStatus& ioError) {
  std::uint32_t done = 0;
  while (done < count) {
    ssize_t got = read(file, into + done, count - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ioError = IoErrorNumber(errno);
      return;
    }
    if (got == 0) {
      ioError = kReadPastEnd;
      return;
    }
    done += static_cast<std::uint32_t>(got);
  }
  ioError = 0;
}

void PosixPlatform::RewindFile(FileHandle file, LoadStatus& ioError) {
  ioError = lseek(file, 0, SEEK_SET) == 0 ? 0 : IoErrorNumber(errno);
}

void PosixPlatform::CloseFile(FileHandle file, LoadStatus& ioError) {
  ioError = close(file) == 0 ? 0 : IoErrorNumber(errno);
}

void PosixPlatform::StopProcess(int exitCode) {
  FlushReport();
  _exit(exitCode);
}

}  // namespace fontskim::platform
