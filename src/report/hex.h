// Fixed-width upper-case hex, and the offset column that leads every field line.
#pragma once

#include <cstdint>

#include "report/lines.h"

namespace fontskim::report {

// The offset column is "[" + 8 hex digits + "] "; continuation lines start under its text.
inline constexpr std::size_t kOffsetColumnWidth = 11;

// The field's offset from the start of the file, as the line's first 11 characters.
void WriteOffsetColumn(Lines& line, std::uint64_t fieldOffset);

}  // namespace fontskim::report
