#include "platform/io_errors.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace fontskim::platform {
namespace {

// The directory part is the text before the last "/"; the path is cut there for the look-up and
// mended after, so that nothing is copied.
bool DirectoryPartExists(char* path) {
  char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return true;
  struct stat info {};
  if (slash == path) return stat("/", &info) == 0;
  *slash = '\0';
  const bool exists = stat(path, &info) == 0;
  *slash = '/';
  return exists;
}

}  // namespace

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

LoadStatus OpenErrorNumber(char* path, int hostError) {
  if (hostError == ENOENT && !DirectoryPartExists(path)) return kPathNotFound;
  return IoErrorNumber(hostError);
}

}  // namespace fontskim::platform
