// Lines on the two channels: text written at its own length, closed by CR LF.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "platform/platform.h"

namespace fontskim::platform {

inline constexpr std::string_view kLineEnd = "\r\n";

// Writes the parts and the line end in one write, so that an unbuffered Console shows whole
// lines. Parts beyond the buffer are cut; no line of the program comes near it.
void ConsoleLine(Platform& platform, std::initializer_list<std::string_view> parts);

// A number in decimal, without sign, leading zeros or separators.
class DecimalText {
 public:
  explicit DecimalText(std::uint64_t value) {
    std::size_t i = chars_.size();
    do {
      chars_[--i] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    first_ = i;
  }
  std::string_view view() const { return {chars_.data() + first_, chars_.size() - first_}; }

 private:
  std::array<char, 20> chars_;
  std::size_t first_;
};

}  // namespace fontskim::platform
