// Numbers as the report and the messages write them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace fontskim::text {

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

}  // namespace fontskim::text
