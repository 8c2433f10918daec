// Fixed-width upper-case hex, and the offset column that leads every field line.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "platform/short_string.h"

namespace fontskim::report {

// The offset column is "[" + 8 hex digits + "] "; continuation lines start under its text.
inline constexpr std::size_t kOffsetColumnWidth = 11;

ShortString ByteToHex(std::uint8_t value);
ShortString WordToHex(std::uint16_t value);
ShortString LongToHex(std::uint32_t value);

void WriteOffsetColumn(platform::Platform& platform, Address reportBase, Address fieldAddress);
void ContinuationIndent(platform::Platform& platform);

}  // namespace fontskim::report
