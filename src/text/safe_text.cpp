#include "text/safe_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

namespace fontskim::text {
namespace {

constexpr char kReplacement = '?';

bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}
bool IsSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

// The length of the well-formed UTF-8 sequence that starts bytes, and its character; 0 when the
// first byte starts none (Unicode's table of well-formed byte sequences: no overlong form, no
// surrogate, nothing above U+10FFFF).
struct Sequence {
  std::size_t length;
  char32_t character;
};
Sequence WellFormedSequence(std::string_view bytes) {
  auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  const std::uint8_t lead = at(0);
  if (lead < 0x80) return {1, lead};
  // The second byte's range depends on the lead; every later byte is 80..BF.
  std::size_t length = 0;
  std::uint8_t low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {0, 0};
  }
  if (bytes.size() < length) return {0, 0};
  char32_t c = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const std::uint8_t b = at(i);
    const bool inRange = i == 1 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
    if (!inRange) return {0, 0};
    c = (c << 6) | (b & 0x3F);
  }
  return {length, c};
}

}  // namespace

void SafeText::AppendOther(char32_t c, bool utf8) {
  ++characters_;
  if (IsControl(c) || IsSurrogate(c) || c >= kNotACharacter || (!utf8 && c > 0xFF)) {
    Put(kReplacement);
    return;
  }
  auto byte = [](char32_t bits) { return static_cast<char>(bits); };
  if (!utf8 || c < 0x80) {
    Put(byte(c));
  } else if (c < 0x800) {
    Put(byte(0xC0 | (c >> 6)));
    Put(byte(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    Put(byte(0xE0 | (c >> 12)));
    Put(byte(0x80 | ((c >> 6) & 0x3F)));
    Put(byte(0x80 | (c & 0x3F)));
  } else {
    Put(byte(0xF0 | (c >> 18)));
    Put(byte(0x80 | ((c >> 12) & 0x3F)));
    Put(byte(0x80 | ((c >> 6) & 0x3F)));
    Put(byte(0x80 | (c & 0x3F)));
  }
}

void SafeText::AppendPrintable(std::string_view ascii) {
  const std::size_t n = std::min(ascii.size(), kMaxCharacters - characters_);
  std::memcpy(bytes_.data() + length_, ascii.data(), n);
  length_ += n;
  characters_ += n;
}

void SafeText::UpperCase() {
  for (std::size_t i = 0; i < length_; ++i) {
    if (bytes_[i] >= 'a' && bytes_[i] <= 'z')
      bytes_[i] = static_cast<char>(bytes_[i] - ('a' - 'A'));
  }
}

void AppendBytes(std::string_view bytes, bool utf8, SafeText& text) {
  while (!bytes.empty() && text.characters() < SafeText::kMaxCharacters) {
    // A run of printable ASCII, most of every file name, goes in one piece.
    const auto run = static_cast<std::size_t>(
        std::find_if(bytes.begin(), bytes.end(), [](char c) { return c < 0x20 || c > 0x7E; }) -
        bytes.begin());
    if (run != 0) {
      text.AppendPrintable(bytes.substr(0, run));
      bytes.remove_prefix(run);
      continue;
    }
    const auto first = static_cast<std::uint8_t>(bytes.front());
    if (!utf8 || first < 0x80) {
      text.Append(first, utf8);
      bytes.remove_prefix(1);
      continue;
    }
    const Sequence sequence = WellFormedSequence(bytes);
    text.Append(sequence.length == 0 ? kNotACharacter : sequence.character, true);
    bytes.remove_prefix(sequence.length == 0 ? 1 : sequence.length);
  }
}

}  // namespace fontskim::text
