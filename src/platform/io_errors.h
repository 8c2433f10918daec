// Host errors as the I/O error numbers that fontskim reports, and their messages: the one
// table of them.
#pragma once

#include <span>
#include <string_view>

#include "platform/platform.h"

namespace fontskim::platform {

inline constexpr LoadStatus kFileNotFound = 2;
inline constexpr LoadStatus kPathNotFound = 3;
inline constexpr LoadStatus kTooManyOpenFiles = 4;
inline constexpr LoadStatus kAccessDenied = 5;
inline constexpr LoadStatus kInvalidHandle = 6;
inline constexpr LoadStatus kReadPastEnd = 100;
inline constexpr LoadStatus kDiskFull = 101;
inline constexpr LoadStatus kDeviceError = 154;
inline constexpr LoadStatus kOtherHostError = 162;

// A message table is number-text pairs; the front end's table of load failures is one too.
struct NumberedMessage {
  std::uint16_t number;
  std::string_view text;
};
// The number's message; empty when the table has none.
std::string_view FindMessage(std::span<const NumberedMessage> table, std::uint16_t number);

// The number's message; empty when it has none.
std::string_view IoErrorMessage(std::uint16_t number);

LoadStatus IoErrorNumber(int hostError);
// Closing the font file: an interrupted close is no error, since Linux releases the descriptor
// either way and the whole file has been read.
LoadStatus CloseErrorNumber(int hostError);
// A failed write of ReportOut; a reader that has gone away (EPIPE) is not an error and is not
// mapped here.
LoadStatus WriteErrorNumber(int hostError);
// A missing file is "file not found" only when the directory part of its path exists. The
// path is a zero-terminated copy, cut and mended in place while it is looked at.
LoadStatus OpenErrorNumber(char* path, int hostError);

}  // namespace fontskim::platform
