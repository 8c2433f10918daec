// The lines of a report (or of an answer such as --help), built in place and handed to ReportOut
// in one write, and the offset column that leads every field line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "platform/text_out.h"
#include "report/growing_text.h"

namespace fontskim::report {

// The hex digit of a 4-bit value.
inline constexpr char kHexDigits[16] = {'0', '1', '2', '3', '4', '5', '6', '7',
                                        '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};

// The buffer grows to hold whatever a face's report holds (a variable font may have thousands of
// instance lines), so that a report is never cut and goes in one write.
class Lines {
 public:
  // Enough for an ordinary report, so that most never grow.
  static constexpr std::size_t kFirstCapacity = std::size_t{16} * 1024;

  Lines& Text(std::string_view text) {
    text_.Append(text);
    return *this;
  }

  // A number in decimal, without sign, leading zeros or separators, written in place.
  Lines& Decimal(std::uint64_t value) {
    text_.AppendDecimal(value);
    return *this;
  }

  // The low Digits × 4 bits of value as that many upper-case hex digits, leading zeros kept,
  // written in place.
  template <std::size_t Digits>
  Lines& Hex(std::uint32_t value) {
    static_assert(Digits >= 1 && Digits <= 8);
    char* at = text_.Claim(Digits);
    for (std::size_t i = Digits; i-- > 0; value >>= 4) at[i] = kHexDigits[value & 0x0F];
    return *this;
  }

  // Ends the line (CR LF in the classic run, LF in the second form); the next line starts after
  // it.
  Lines& End() { return Text(lineEnd_); }
  void SetLineEnd(std::string_view lineEnd) { lineEnd_ = lineEnd; }

  // Hands every line ended so far to ReportOut in one write, and starts afresh.
  void Send(platform::Platform& platform) {
    if (!text_.view().empty()) platform.WriteReport(text_.view());
    text_.Clear();
  }

 private:
  GrowingText text_{kFirstCapacity};
  std::string_view lineEnd_ = platform::kLineEnd;
};

// The offset column is "[" + 8 hex digits + "] " (more digits only past 4 GiB); continuation
// lines start under its text.
inline constexpr std::size_t kOffsetColumnWidth = 11;

// The field's offset from the start of the file, as the line's first 11 characters; an offset of
// 4 GiB or more shows all its digits.
inline void WriteOffsetColumn(Lines& line, std::uint64_t fieldOffset) {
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
