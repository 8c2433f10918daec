#include "report/hex.h"

#include <array>

namespace fontskim::report {

void WriteOffsetColumn(Lines& line, std::uint64_t fieldOffset) {
  line.Text("[");
  if (fieldOffset <= 0xFFFFFFFF) {
    line.Hex<8>(static_cast<std::uint32_t>(fieldOffset));
  } else {
    // In a file of 4 GiB or more: every digit, so that the offset is the one a hex editor goes to.
    std::array<char, 16> digits{};
    std::size_t first = digits.size();
    for (std::uint64_t rest = fieldOffset; rest != 0; rest >>= 4) {
      digits[--first] = kHexDigits[rest & 0x0F];
    }
    line.Text({digits.data() + first, digits.size() - first});
  }
  line.Text("] ");
}

}  // namespace fontskim::report
