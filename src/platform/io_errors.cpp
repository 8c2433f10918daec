/*
 * Translates errno values into I/O error numbers and looks up the text for a number. Opening,
 * closing and writing have their own translations because the same errno can mean different things
 * there; opening and closing fall back on IoErrorNumber, while writing has a separate switch.
 */
#include "platform/io_errors.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace fontskim::platform {
namespace {

// kDeviceError (154) and kOtherHostError (162) have no row, so IoErrorMessage answers an empty
// view for them.
constexpr std::array<NumberedMessage, 16> kIoErrorMessages = {{
    {2, "File not found."},
    {3, "Path not found."},
    {4, "Too many open files."},
    {5, "File access denied."},
    {6, "Invalid file handle."},
    {12, "Invalid file access code."},
    {15, "Invalid drive number."},
    {16, "Cannot remove current directory."},
    {17, "Cannot rename across drives."},
    {100, "Disk read error (attempt to read past the end of the file)."},
    {101, "Disk write error (the disk is full)."},
    {102, "File not assigned."},
    {103, "File not open."},
    {104, "File not open for input."},
    {105, "File not open for output."},
    {106, "Invalid numeric format."},
}};

// The directory part is the text before the last "/"; the path is cut there for the look-up and
// mended after, so that nothing is copied.
bool DirectoryPartExists(char* path) {
  char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return true;
  struct stat info {};
  // Cutting "/x" at its slash would leave an empty path, so the root is asked for by name.
  if (slash == path) return stat("/", &info) == 0;
  *slash = '\0';
  const bool exists = stat(path, &info) == 0;
  *slash = '/';
  return exists;
}

}  // namespace

std::string_view FindMessage(std::span<const NumberedMessage> table, std::uint16_t number) {
  for (const NumberedMessage& message : table) {
    if (message.number == number) return message.text;
  }
  return {};
}

std::string_view IoErrorMessage(std::uint16_t number) {
  return FindMessage(kIoErrorMessages, number);
}

// 0 must stay 0: callers pass errno straight in, as NextEntry does at the end of a listing.
LoadStatus IoErrorNumber(int hostError) {
  switch (hostError) {
    case 0:
      return 0;
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
      return kAccessDenied;
    case EIO:
      return kDeviceError;
    default:
      return kOtherHostError;
  }
}

LoadStatus CloseErrorNumber(int hostError) {
  return hostError == EINTR ? 0 : IoErrorNumber(hostError);
}

// Call this only for a write that failed: unlike IoErrorNumber it has no case for 0, which would
// come out as kOtherHostError, as would EPIPE.
LoadStatus WriteErrorNumber(int hostError) {
  switch (hostError) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return kDiskFull;
    case EBADF:
      return kInvalidHandle;
    case EIO:
      return kDeviceError;
    default:
      return kOtherHostError;
  }
}

// For a missing "a/b.ttf" the answer is kPathNotFound when "a" cannot be found either, otherwise
// kFileNotFound.
LoadStatus OpenErrorNumber(char* path, int hostError) {
  if (hostError == ENOENT && !DirectoryPartExists(path)) return kPathNotFound;
  return IoErrorNumber(hostError);
}

}  // namespace fontskim::platform
