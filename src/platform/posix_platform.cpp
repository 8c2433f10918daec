#include "platform/posix_platform.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/io_errors.h"
#include "platform/locale_name.h"

namespace fontskim::platform {
namespace {

constexpr int kConsole = STDERR_FILENO;
constexpr int kReportOut = STDOUT_FILENO;

// Writes the whole text: a short write goes on with the rest, EINTR is retried, and EAGAIN (a
// non-blocking descriptor) waits until the descriptor takes more. Answers 0 or the error.
int WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written >= 0) {
      text.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd ready{fd, POLLOUT, 0};
      poll(&ready, 1, -1);
      continue;
    }
    return errno;
  }
  return 0;
}

}  // namespace

PosixPlatform::PosixPlatform(int argc, char** argv)
    : argc_(argc),
      argv_(argv),
      localeIsUtf8_(IsUtf8Locale(
          ChosenLocale(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG")))),
      reportIsTerminal_(isatty(kReportOut) == 1) {
  // A reader that goes away (fontskim FONT | head -1) or a file-size limit must turn into a
  // failed write, not end the run.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

void PosixPlatform::WriteConsole(std::string_view text) {
  WriteAll(kConsole, text);
}

void PosixPlatform::SendReport(std::string_view text) {
  if (reportStopped_ || text.empty()) return;
  const int error = WriteAll(kReportOut, text);
  if (error == 0) return;
  reportStopped_ = true;
  if (error != EPIPE) reportError_ = WriteErrorNumber(error);
}

void PosixPlatform::WriteReport(std::string_view text) {
  reportWritten_ = true;
  if (reportIsTerminal_) {
    SendReport(text);
    return;
  }
  if (text.size() > reportBuffer_.size() - reportLength_) {
    SendReport({reportBuffer_.data(), reportLength_});
    reportLength_ = 0;
    if (text.size() > reportBuffer_.size()) {
      SendReport(text);
      return;
    }
  }
  std::memcpy(reportBuffer_.data() + reportLength_, text.data(), text.size());
  reportLength_ += text.size();
}

void PosixPlatform::CloseReport() {
  if (!reportWritten_) return;
  SendReport({reportBuffer_.data(), reportLength_});
  reportLength_ = 0;
  reportWritten_ = false;
  // Linux closes the descriptor even when close is interrupted.
  const bool closed = close(kReportOut) == 0 || errno == EINTR;
  if (!closed && !reportStopped_ && errno != EPIPE) reportError_ = WriteErrorNumber(errno);
  reportStopped_ = true;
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
  return S_ISREG(info.st_mode) ? info.st_size : kNoFileSize;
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

std::span<const unsigned char> PosixPlatform::ReadStream(FileHandle file, std::uint32_t limit,
                                                         LoadStatus& ioError) {
  // One spool of the limit: a stream that goes on (/dev/zero) fills it and is read no further.
  streamSpool_ = std::make_unique_for_overwrite<unsigned char[]>(limit);
  std::uint32_t done = 0;
  while (done < limit) {
    const ssize_t got = read(file, streamSpool_.get() + done, limit - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ioError = IoErrorNumber(errno);
      return {};
    }
    if (got == 0) break;
    done += static_cast<std::uint32_t>(got);
  }
  ioError = 0;
  return {streamSpool_.get(), done};
}

void PosixPlatform::CloseFile(FileHandle file, LoadStatus& ioError) {
  ioError = close(file) == 0 ? 0 : IoErrorNumber(errno);
}

void PosixPlatform::StopProcess(int exitCode) {
  _exit(exitCode);
}

}  // namespace fontskim::platform
