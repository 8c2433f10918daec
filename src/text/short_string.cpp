/*
 * Edits the text in place in its fixed buffer; the length never passes 255, the most its one byte
 * can hold.
 */
#include "text/short_string.h"

#include <algorithm>
#include <cstring>

namespace fontskim::text {

void ShortString::Append(std::string_view text) {
  std::size_t n = std::min(text.size(), kMaxLength - length_);
  if (n == 0) return;
  std::memcpy(chars_.data() + length_, text.data(), n);
  length_ = static_cast<std::uint8_t>(length_ + n);
}

void ShortString::DropFront(std::size_t count) {
  std::size_t n = std::min(count, static_cast<std::size_t>(length_));
  // The two ranges may overlap, which memmove allows and memcpy does not.
  std::memmove(chars_.data(), chars_.data() + n, length_ - n);
  length_ = static_cast<std::uint8_t>(length_ - n);
}

}  // namespace fontskim::text
