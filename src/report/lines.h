// The lines of a report (or of an answer such as --help), built in place and handed to ReportOut
// in one write.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/platform.h"
#include "platform/text_out.h"
#include "text/decimal_text.h"
#include "text/safe_text.h"

namespace fontskim::report {

// The hex digit of a 4-bit value.
inline constexpr char kHexDigits[16] = {'0', '1', '2', '3', '4', '5', '6', '7',
                                        '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};

// The appends are small and many (a hundred a report), so they live here, where the compiler
// can fit each to its text.
class Lines {
 public:
  // Room for a whole report: the file name shown whole, the three names and some two thousand
  // bytes of field lines. Nothing more is appended.
  static constexpr std::size_t kCapacity =
      text::PlainText::kMaxBytes + 3 * text::SafeText::kMaxBytes + 4096;

  Lines& Text(std::string_view text) {
    if (text.size() > Room()) return TextCut(text);
    // An empty text may have no data to copy from.
    if (text.empty()) return *this;
    // The length first: the bytes stored after it may alias it, the length read before them not.
    const std::size_t at = length_;
    length_ = at + text.size();
    // At the text's own size, so that a constant text is copied in place.
    std::memcpy(chars_.data() + at, text.data(), text.size());
    return *this;
  }

  // A number in decimal, without sign, leading zeros or separators, written in place.
  Lines& Decimal(std::uint64_t value) {
    // One digit, as most of a report's numbers (the Panose digits) are.
    if (value < 10) {
      const char digit = static_cast<char>('0' + value);
      return Text({&digit, 1});
    }
    std::size_t digits = 1;
    for (std::uint64_t rest = value; rest >= 10; rest /= 10) ++digits;
    if (digits > Room()) return *this;
    std::size_t at = length_ + digits;
    length_ = at;
    do {
      chars_[--at] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    return *this;
  }

  // The low Digits × 4 bits of value as that many upper-case hex digits, leading zeros kept,
  // written in place.
  template <std::size_t Digits>
  Lines& Hex(std::uint32_t value) {
    static_assert(Digits >= 1 && Digits <= 8);
    if (Digits > Room()) return *this;
    const std::size_t at = length_;
    length_ = at + Digits;
    for (std::size_t i = Digits; i-- > 0; value >>= 4) chars_[at + i] = kHexDigits[value & 0x0F];
    return *this;
  }

  // Ends the line (CR LF in the classic run, LF in the second form); the next line starts after
  // it.
  Lines& End() {
    std::memcpy(chars_.data() + length_, lineEnd_.data(), lineEnd_.size());
    length_ += lineEnd_.size();
    return *this;
  }
  void SetLineEnd(std::string_view lineEnd) { lineEnd_ = lineEnd; }

  // Hands every line ended so far to ReportOut in one write, and starts afresh.
  void Send(platform::Platform& platform) {
    if (length_ != 0) platform.WriteReport({chars_.data(), length_});
    length_ = 0;
  }

 private:
  // What may still be appended: a line end always has room.
  std::size_t Room() const { return kCapacity - platform::kLineEnd.size() - length_; }
  // Appends what fits of a text longer than the room left.
  Lines& TextCut(std::string_view text);

  std::array<char, kCapacity> chars_;
  std::size_t length_ = 0;
  std::string_view lineEnd_ = platform::kLineEnd;  // at most as long as kLineEnd
};

}  // namespace fontskim::report
