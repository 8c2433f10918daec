#include "platform/io_errors.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace fontskim::platform {
namespace {

bool DirectoryPartExists(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string_view::npos) return true;
  const std::string directory(slash == 0 ? std::string_view("/") : name.substr(0, slash));
  struct stat info {};
  return stat(directory.c_str(), &info) == 0;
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

LoadStatus OpenErrorNumber(std::string_view name, int hostError) {
  if (hostError == ENOENT && !DirectoryPartExists(name)) return kPathNotFound;
  return IoErrorNumber(hostError);
}

}  // namespace fontskim::platform
