// One line of the report, built in place and handed to ReportOut in one write.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "platform/safe_text.h"

namespace fontskim::report {

class Line {
 public:
  // Room for a label, the longest shown name and the line end. Nothing longer is appended.
  static constexpr std::size_t kCapacity = 32 + platform::SafeText::kMaxBytes;

  Line& Text(std::string_view text);
  // A number in decimal, without sign, leading zeros or separators.
  Line& Decimal(std::uint32_t value);
  // The low digits × 4 bits of value as that many upper-case hex digits, leading zeros kept.
  Line& Hex(std::uint32_t value, int digits);
  // Ends the line with CR LF, writes it to ReportOut in one call and starts the next.
  void WriteTo(platform::Platform& platform);

  std::string_view view() const { return {chars_.data(), length_}; }

 private:
  std::array<char, kCapacity> chars_;
  std::size_t length_ = 0;
};

// The hex digit of a 4-bit value.
inline constexpr char kHexDigits[16] = {'0', '1', '2', '3', '4', '5', '6', '7',
                                        '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};

}  // namespace fontskim::report
