#include "report/hex.h"

namespace fontskim::report {

void WriteOffsetColumn(Line& line, std::uint32_t fieldOffset) {
  line.Text("[").Hex<8>(fieldOffset).Text("] ");
}

void ContinuationIndent(Line& line) {
  line.Text(std::string_view("           ", kOffsetColumnWidth));
}

}  // namespace fontskim::report
