#include "report/hex.h"

namespace fontskim::report {

void WriteOffsetColumn(Lines& line, std::uint64_t fieldOffset) {
  // Every table starts below 4 GiB, as its 32-bit directory offset says.
  line.Text("[").Hex<8>(static_cast<std::uint32_t>(fieldOffset)).Text("] ");
}

}  // namespace fontskim::report
