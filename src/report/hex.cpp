/*
 * Builds fixed-width hex texts from smaller halves, high half first, so 0x1A2B is "1A" then "2B",
 * and writes the column that starts field lines.
 */
#include "report/hex.h"

namespace fontskim::report {

ShortString ByteToHex(std::uint8_t value) {
  ShortString text;
  text.Append(kHexDigits[value >> 4]);
  text.Append(kHexDigits[value & 0x0F]);
  return text;
}

ShortString WordToHex(std::uint16_t value) {
  ShortString text = ByteToHex(static_cast<std::uint8_t>(value >> 8));
  text.Append(ByteToHex(static_cast<std::uint8_t>(value & 0xFF)).view());
  return text;
}

ShortString LongToHex(std::uint32_t value) {
  ShortString text = WordToHex(static_cast<std::uint16_t>(value >> 16));
  text.Append(WordToHex(static_cast<std::uint16_t>(value & 0xFFFF)).view());
  return text;
}

void WriteOffsetColumn(Line& line, std::uint32_t fieldOffset) {
  line.Text("[").Hex<8>(fieldOffset).Text("] ");
}

void ContinuationIndent(Line& line) {
  // The length comes from the constant, so the literal must hold at least that many spaces if the
  // column grows.
  line.Text(std::string_view("           ", kOffsetColumnWidth));
}

}  // namespace fontskim::report
