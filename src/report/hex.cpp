#include "report/hex.h"

#include <array>

namespace fontskim::report {

void WriteOffsetColumn(Lines& line, std::uint64_t fieldOffset) {
  // Every table starts below 4 GiB, as its 32-bit directory offset says.
  std::array<char, kOffsetColumnWidth> column = {'[', 0, 0, 0, 0, 0, 0, 0, 0, ']', ' '};
  auto offset = static_cast<std::uint32_t>(fieldOffset);
  for (std::size_t i = 8; i > 0; --i, offset >>= 4) column[i] = kHexDigits[offset & 0x0F];
  line.Text({column.data(), column.size()});
}

void ContinuationIndent(Lines& line) {
  line.Text(std::string_view("           ", kOffsetColumnWidth));
}

}  // namespace fontskim::report
