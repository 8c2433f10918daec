// Fixed-width upper-case hex, and the offset column that leads every field line.
#pragma once

#include <cstdint>

#include "report/lines.h"

namespace fontskim::report {

// The offset column is "[" + 8 hex digits + "] " (more digits only past 4 GiB); continuation
// lines start under its text.
inline constexpr std::size_t kOffsetColumnWidth = 11;

// The field's offset from the start of the file, as the line's first 11 characters; an offset of
// 4 GiB or more shows all its digits.
void WriteOffsetColumn(Lines& line, std::uint64_t fieldOffset);

}  // namespace fontskim::report
