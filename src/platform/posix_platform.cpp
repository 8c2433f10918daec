/*
 * Serves the platform interface with Linux system calls and turns errno into I/O error numbers
 * through the io_errors functions. An open by path is CopyPath, then OpenPath; both use the one
 * buffer path_, so no other CopyPath may come between them. OpenFile and OpenEntry note the size
 * of the file just opened in opened_, which spares FileSize a second look until CloseFile forgets
 * it.
 */
#include "platform/posix_platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/io_errors.h"
#include "platform/locale_name.h"

namespace fontskim::platform {
namespace {

constexpr int kConsole = STDERR_FILENO;
constexpr int kReportOut = STDOUT_FILENO;

// Reads until count bytes or the end; answers the bytes read, or -1 with errno set.
ssize_t ReadFully(int fd, unsigned char* into, std::uint32_t count) {
  std::uint32_t done = 0;
  while (done < count) {
    // A pipe may deliver less than was asked for, so a short read only moves done forward; 0 alone
    // means the end.
    const ssize_t got = read(fd, into + done, count - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::uint32_t>(got);
  }
  return done;
}

}  // namespace

// Makes a single write, which may take only part of text. Nothing is retried here, so even EINTR
// goes back to the caller as an error.
WriteStep DescriptorSink::WriteSome(std::string_view text) {
  const ssize_t written = write(fd_, text.data(), text.size());
  if (written < 0) return {0, errno};
  return {static_cast<std::size_t>(written), 0};
}

// Waits without a time limit. The result of poll is ignored, so a return may also mean an error or
// a signal; the next write shows which.
void DescriptorSink::WaitUntilWritable() {
  pollfd ready{fd_, POLLOUT, 0};
  poll(&ready, 1, -1);
}

PosixPlatform::PosixPlatform(int argc, char** argv)
    : argc_(argc),
      argv_(argv),
      localeIsUtf8_(IsUtf8Locale(ChosenLocale(environ))),
      console_(kConsole),
      reportOut_(kReportOut),
      report_(reportOut_, isatty(kReportOut) == 1) {
  // A reader that goes away (fontskim FONT | head -1) or a file-size limit must turn into a
  // failed write, not end the run.
  std::signal(SIGPIPE, SIG_IGN);
  // With the signals ignored, write fails with EPIPE or EFBIG instead, and WriteErrorNumber makes
  // kDiskFull of the latter.
  std::signal(SIGXFSZ, SIG_IGN);
}

void PosixPlatform::WriteConsole(std::string_view text) {
  WriteAll(console_, text);
}

void PosixPlatform::CloseReport() {
  // The descriptor is closed only when Finish answers true; Closed gets the raw errno of that
  // close, or 0.
  if (report_.Finish()) report_.Closed(close(kReportOut) == 0 ? 0 : errno);
}

bool PosixPlatform::CopyPath(std::string_view name, LoadStatus& ioError) {
  // The host refuses such a path too; the copy needs room for its terminating zero.
  if (name.size() >= path_.size()) {
    ioError = kPathNotFound;
    return false;
  }
  std::memcpy(path_.data(), name.data(), name.size());
  path_[name.size()] = '\0';
  return true;
}

FileHandle PosixPlatform::OpenPath(int flags, LoadStatus& ioError) {
  int fd = -1;
  do {
    fd = open(path_.data(), flags | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // OpenErrorNumber may cut path_ for a moment, which is why it needs the writable copy. It
    // takes errno by value, so its own stat cannot disturb the error being translated.
    ioError = OpenErrorNumber(path_.data(), errno);
    return kNoFile;
  }
  ioError = 0;
  return fd;
}

FileHandle PosixPlatform::OpenFile(std::string_view name, LoadStatus& ioError) {
  if (!CopyPath(name, ioError)) return kNoFile;
  const int fd = OpenPath(O_RDONLY, ioError);
  if (fd < 0) return kNoFile;
  // The one look at what was opened also gives its size.
  struct stat info {};
  if (fstat(fd, &info) == 0) {
    // Linux opens a directory for reading without complaint, so it has to be refused here.
    if (S_ISDIR(info.st_mode)) {
      close(fd);
      ioError = kAccessDenied;
      return kNoFile;
    }
    opened_ = {fd, S_ISREG(info.st_mode) ? info.st_size : kNoFileSize};
  }
  return fd;
}

FileHandle PosixPlatform::OpenStandardInput(LoadStatus& ioError) {
  // A copy of the descriptor: closing it leaves standard input open for a second "-", which then
  // finds it at its end.
  const int fd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
  ioError = fd < 0 ? IoErrorNumber(errno) : 0;
  return fd < 0 ? kNoFile : fd;
}

FileHandle PosixPlatform::OpenEntry(std::string_view path, LoadStatus& ioError) {
  if (!CopyPath(path, ioError)) return kNoFile;
  // Without following a link, and without waiting on a pipe that took the entry's place.
  const int fd = OpenPath(O_RDONLY | O_NOFOLLOW | O_NONBLOCK, ioError);
  if (fd < 0) return kNoFile;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    ioError = S_ISDIR(info.st_mode) ? kAccessDenied : kOtherHostError;
    return kNoFile;
  }
  opened_ = {fd, info.st_size};
  return fd;
}

DirectoryHandle PosixPlatform::OpenDirectory(std::string_view path, bool followLink,
                                             LoadStatus& ioError) {
  if (!CopyPath(path, ioError)) return kNoDirectory;
  const int fd = OpenPath(O_RDONLY | O_DIRECTORY | (followLink ? 0 : O_NOFOLLOW), ioError);
  if (fd < 0) return kNoDirectory;
  // On success the listing owns fd, and closedir releases both. On failure fd is still ours, and
  // errno is read before close can change it.
  DIR* directory = fdopendir(fd);
  if (directory == nullptr) {
    ioError = IoErrorNumber(errno);
    close(fd);
    return kNoDirectory;
  }
  return directory;
}

bool PosixPlatform::NextEntry(DirectoryHandle directory, std::string_view& name, EntryKind& kind,
                              LoadStatus& ioError) {
  DIR* listing = static_cast<DIR*>(directory);
  ioError = 0;
  for (;;) {
    // readdir answers null both at the end and on failure; only errno tells them apart, so it must
    // be cleared before each call.
    errno = 0;
    const dirent* entry = readdir(listing);
    if (entry == nullptr) {
      ioError = IoErrorNumber(errno);
      return false;
    }
    name = entry->d_name;
    if (name == "." || name == "..") continue;
    unsigned char type = entry->d_type;
    // Some file systems do not say: the entry itself is looked at, a link not followed.
    if (type == DT_UNKNOWN) {
      struct stat info {};
      if (fstatat(dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
        // DT_LNK stands here for whatever is neither file nor directory. It becomes kOther, as
        // does a type still unknown because the look failed.
        type = S_ISREG(info.st_mode) ? DT_REG : S_ISDIR(info.st_mode) ? DT_DIR : DT_LNK;
      }
    }
    kind = type == DT_REG   ? EntryKind::kRegular
           : type == DT_DIR ? EntryKind::kDirectory
                            : EntryKind::kOther;
    return true;
  }
}

void PosixPlatform::CloseDirectory(DirectoryHandle directory) {
  closedir(static_cast<DIR*>(directory));
}

std::int64_t PosixPlatform::FileSize(FileHandle file, LoadStatus& ioError) {
  // The size is the one seen at opening. Standard input, or a file opened before the latest one,
  // goes to fstat below.
  if (file == opened_.file) {
    ioError = 0;
    return opened_.size;
  }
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
  const ssize_t got = ReadFully(file, into, count);
  if (got < 0) {
    ioError = IoErrorNumber(errno);
  } else {
    // With 60 bytes left and count 100, the 60 are already in the buffer when kReadPastEnd is
    // reported.
    ioError = static_cast<std::uint32_t>(got) == count ? 0 : kReadPastEnd;
  }
}

void PosixPlatform::RewindFile(FileHandle file, LoadStatus& ioError) {
  // A pipe cannot seek; its ESPIPE comes out as kOtherHostError.
  ioError = lseek(file, 0, SEEK_SET) == 0 ? 0 : IoErrorNumber(errno);
}

std::uint32_t PosixPlatform::ReadAt(FileHandle file, std::uint64_t offset, unsigned char* into,
                                    std::uint32_t count, LoadStatus& ioError) {
  std::uint32_t done = 0;
  while (done < count) {
    // If the first call brings 60 of 100 bytes, the next asks for 40 at offset + 60. pread leaves
    // the file's position alone.
    const ssize_t got = pread(file, into + done, count - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ioError = IoErrorNumber(errno);
      return done;
    }
    if (got == 0) break;
    done += static_cast<std::uint32_t>(got);
  }
  ioError = 0;
  return done;
}

std::uint32_t PosixPlatform::ReadToEnd(FileHandle file, unsigned char* into, std::uint32_t limit,
                                       LoadStatus& ioError) {
  // An answer equal to limit does not say whether the file goes on. After an error the answer is
  // 0, even if some bytes were stored, whereas ReadAt answers the count so far.
  const ssize_t got = ReadFully(file, into, limit);
  if (got < 0) {
    ioError = IoErrorNumber(errno);
    return 0;
  }
  ioError = 0;
  return static_cast<std::uint32_t>(got);
}

void PosixPlatform::CloseFile(FileHandle file, LoadStatus& ioError) {
  // The host gives freed descriptor numbers out again, so a size kept past the close could be
  // taken for that of the next file.
  if (file == opened_.file) opened_ = {};
  ioError = CloseErrorNumber(close(file) == 0 ? 0 : errno);
}

// Straight from the host, in whole pages: pages never touched cost nothing, and no allocator has
// to start up for the few buffers a run takes.
void* PosixPlatform::ObtainBuffer(std::size_t size) {
  // mmap refuses a length of 0, so an empty buffer takes 1 byte; GrowBuffer and ReturnBuffer apply
  // the same minimum to the old size.
  void* buffer = mmap(nullptr, std::max<std::size_t>(size, 1), PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return buffer == MAP_FAILED ? nullptr : buffer;
}

void* PosixPlatform::GrowBuffer(void* buffer, std::size_t oldSize, std::size_t size) {
  // The mapping may move, so after success only the new pointer holds; after a failure the old one
  // is still mapped and must still be returned.
  void* grown = mremap(buffer, std::max<std::size_t>(oldSize, 1), size, MREMAP_MAYMOVE);
  return grown == MAP_FAILED ? nullptr : grown;
}

void PosixPlatform::ReturnBuffer(void* buffer, std::size_t size) {
  // size must be the one last obtained or grown to, or pages beyond it stay mapped.
  munmap(buffer, std::max<std::size_t>(size, 1));
}

void PosixPlatform::Exit(int exitCode) {
  // Runs no destructors or exit handlers, so text still held for ReportOut is lost unless
  // CloseReport came first.
  _exit(exitCode);
}

}  // namespace fontskim::platform
