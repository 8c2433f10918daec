#include "report/hex.h"

#include "image/font_image.h"

namespace fontskim::report {
namespace {

constexpr char kHexDigits[16] = {'0', '1', '2', '3', '4', '5', '6', '7',
                                 '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};

}  // namespace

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

void WriteOffsetColumn(platform::Platform& platform, Address reportBase, Address fieldAddress) {
  auto distance = static_cast<std::uint32_t>(image::AddressDistance(reportBase, fieldAddress));
  platform.WriteReport("[");
  platform.WriteReport(LongToHex(distance).view());
  platform.WriteReport("] ");
}

void ContinuationIndent(platform::Platform& platform) {
  platform.WriteReport(std::string_view("           ", kOffsetColumnWidth));
}

}  // namespace fontskim::report
