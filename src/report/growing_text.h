// Bytes appended in place and grown to hold whatever is appended, so that a report or a JSON line
// is never cut and goes to ReportOut in one write.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace fontskim::report {

// The appends are small and many, so they live here, where the compiler can fit each to its text.
class GrowingText {
 public:
  explicit GrowingText(std::size_t firstCapacity) : firstCapacity_(firstCapacity) {}

  // Room for at least count more bytes at the end, not yet taken: Take takes what was written.
  char* Spare(std::size_t count) {
    if (count > capacity_ - length_) Grow(count);
    return chars_.get() + length_;
  }
  void Take(std::size_t count) { length_ += count; }
  // Room for count more bytes at the end, taken; answers where they go.
  char* Claim(std::size_t count) {
    char* at = Spare(count);
    Take(count);
    return at;
  }

  void Append(std::string_view text) {
    // An empty text may have no data to copy from. At the text's own size, so that a constant
    // text is copied in place.
    if (!text.empty()) std::memcpy(Claim(text.size()), text.data(), text.size());
  }
  // A number in decimal, without sign, leading zeros or separators, written in place.
  void AppendDecimal(std::uint64_t value) {
    // One digit, as most numbers of a report (the Panose digits) are.
    if (value < 10) {
      *Claim(1) = static_cast<char>('0' + value);
      return;
    }
    std::size_t digits = 1;
    for (std::uint64_t rest = value; rest >= 10; rest /= 10) ++digits;
    char* end = Claim(digits) + digits;
    do {
      *--end = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
  }

  std::string_view view() const { return {chars_.get(), length_}; }
  void Clear() { length_ = 0; }

 private:
  void Grow(std::size_t count) {
    const std::size_t capacity = std::max({firstCapacity_, 2 * capacity_, length_ + count});
    auto larger = std::make_unique_for_overwrite<char[]>(capacity);
    if (length_ != 0) std::memcpy(larger.get(), chars_.get(), length_);
    chars_ = std::move(larger);
    capacity_ = capacity;
  }

  std::size_t firstCapacity_;
  std::unique_ptr<char[]> chars_;
  std::size_t capacity_ = 0;
  std::size_t length_ = 0;
};

}  // namespace fontskim::report
