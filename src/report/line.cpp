/*
 * Builds one line in a fixed buffer. Decimal and Hex format into small arrays and append through
 * Text, which cuts what does not fit, so WriteTo can add the line end without a check.
 */
#include "report/line.h"

#include <algorithm>
#include <cstring>

#include "platform/text_out.h"

namespace fontskim::report {

Line& Line::Text(std::string_view text) {
  // The line end always has room.
  const std::size_t room = kCapacity - platform::kLineEnd.size() - length_;
  const std::size_t n = std::min(text.size(), room);
  std::memcpy(chars_.data() + length_, text.data(), n);
  length_ += n;
  return *this;
}

Line& Line::Decimal(std::uint32_t value) {
  std::array<char, 10> digits;
  std::size_t first = digits.size();
  // Runs at least once, so 0 gives "0"; ten digits hold 4294967295.
  do {
    digits[--first] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return Text({digits.data() + first, digits.size() - first});
}

Line& Line::Hex(std::uint32_t value, int digits) {
  std::array<char, 8> text;
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(digits), text.size());
  // Fills from the right: 0x2F at 4 digits gives 002F.
  for (std::size_t i = count; i-- > 0; value >>= 4) text[i] = kHexDigits[value & 0x0F];
  return Text({text.data(), count});
}

void Line::WriteTo(platform::Platform& platform) {
  std::memcpy(chars_.data() + length_, platform::kLineEnd.data(), platform::kLineEnd.size());
  platform.WriteReport({chars_.data(), length_ + platform::kLineEnd.size()});
  length_ = 0;
}

}  // namespace fontskim::report
