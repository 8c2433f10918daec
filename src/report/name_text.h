// A name's 16-bit characters as the text the report shows.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace fontskim::report {

inline constexpr std::size_t kMaxNameUnits = 255;

// A decoded name: at most 255 characters of at most 3 bytes each, held whole.
class NameText {
 public:
  static constexpr std::size_t kMaxBytes = 3 * kMaxNameUnits;

  void Clear() { length_ = 0; }
  void Append(char c) { bytes_[length_++] = c; }
  std::string_view view() const { return {bytes_.data(), length_}; }

 private:
  std::array<char, kMaxBytes> bytes_;
  std::size_t length_ = 0;
};

// Decodes big-endian UTF-16 units (an odd last byte is ignored; at most 255 units are read).
// A surrogate pair is one character; a surrogate without its partner, a C0 control, DEL and a
// C1 control are each "?". Every other character is written in UTF-8 when utf8 is true;
// otherwise a character up to U+00FF is its one byte and a higher one "?".
void DecodeName(std::span<const unsigned char> units, bool utf8, NameText& text);

}  // namespace fontskim::report
