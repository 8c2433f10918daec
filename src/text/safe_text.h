// Text from outside (a font's names, a file name) as a terminal may be given it: no control
// character and nothing that reorders or breaks a line reaches a channel, and what is not a
// character is shown as one "?".
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

#include "text/unicode.h"

namespace fontskim::text {

// Stands for a byte or a unit that is no character: shown as "?".
inline constexpr char32_t kNotACharacter = 0x110000;

// True for the characters that change the order or the lines in which a terminal shows the text
// around them: the bidirectional marks, embeddings, overrides and isolates, and the line and
// paragraph separators.
constexpr bool ReordersText(char32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029;
}

// The bytes that show character, at most 4, written to out; answers how many. A C0 control,
// DEL, a C1 control, a surrogate, anything above U+10FFFF and what reorders text are "?". In a
// UTF-8 locale every other character is its UTF-8; in any other one a character up to U+00FF is
// its one byte and a higher one "?".
std::size_t ShownBytes(char32_t character, bool utf8, char* out);

// At most MaxCharacters characters in at most MaxBytes bytes, held whole: never cut inside a
// character. The text ends before the first character past either limit: nothing after it is
// appended, even a shorter one that would fit.
template <std::size_t MaxCharacters, std::size_t MaxBytes>
class BasicSafeText {
 public:
  static constexpr std::size_t kMaxCharacters = MaxCharacters;
  static constexpr std::size_t kMaxBytes = MaxBytes;

  // Appends one character as it may be shown (ShownBytes). The counts are updated before the
  // bytes are stored, so that a store, which may alias them, does not make them be read again.
  void Append(char32_t character, bool utf8) {
    if (Full()) return;
    const std::size_t at = length_;
    // Printable ASCII, nearly every character of a name, is written as it stands in every locale.
    if (character >= 0x20 && character < 0x7F) {
      if (at == kMaxBytes) {
        cut_ = true;
        return;
      }
      length_ = at + 1;
      ++characters_;
      bytes_[at] = static_cast<char>(character);
      return;
    }
    char shown[4];
    const std::size_t n = ShownBytes(character, utf8, shown);
    if (n > kMaxBytes - at) {
      cut_ = true;
      return;
    }
    length_ = at + n;
    ++characters_;
    std::memcpy(bytes_.data() + at, shown, n);
  }
  // Appends the characters of bytes read from the left: in a UTF-8 locale each well-formed UTF-8
  // sequence is one character and each byte that does not start one is one "?"; in any other
  // locale each byte is one character.
  void AppendBytes(std::string_view bytes, bool utf8) {
    while (!bytes.empty() && !Full()) {
      // A run of printable ASCII, most of every file name, goes in one piece.
      const std::size_t run = AppendPrintable(bytes);
      bytes.remove_prefix(run);
      if (run != 0) continue;
      const auto first = static_cast<std::uint8_t>(bytes.front());
      if (!utf8 || first < 0x80) {
        Append(first, utf8);
        bytes.remove_prefix(1);
        continue;
      }
      const Decoded sequence = WellFormedSequence(bytes);
      Append(sequence.length == 0 ? kNotACharacter : sequence.character, true);
      bytes.remove_prefix(sequence.length == 0 ? 1 : sequence.length);
    }
  }
  // Appends the characters of UTF-16 units as FirstUtf16Character reads them; a surrogate
  // without its partner is no character.
  void AppendUtf16(std::u16string_view units, bool utf8) {
    while (!units.empty() && !Full()) {
      // A run of printable ASCII, most of every name, goes in one piece.
      const std::size_t run = AppendPrintable(units);
      units.remove_prefix(run);
      if (run != 0) continue;
      const Decoded decoded = FirstUtf16Character(units);
      Append(decoded.character, utf8);
      units.remove_prefix(decoded.length);
    }
  }
  void Clear() {
    length_ = characters_ = 0;
    cut_ = false;
  }
  // Turns a to z into A to Z; every other byte stays as it is.
  void UpperCase() {
    for (char& byte : std::span(bytes_.data(), length_)) {
      const auto c = static_cast<unsigned char>(byte);
      const bool lower = static_cast<unsigned char>(c - 'a') < 26;
      byte = static_cast<char>(c - (lower ? 'a' - 'A' : 0));
    }
  }

  std::string_view view() const { return {bytes_.data(), length_}; }
  std::size_t characters() const { return characters_; }

 private:
  // Appends the printable ASCII that bytes starts with, as far as there is room; answers how
  // many it took.
  template <class Char>
  std::size_t AppendPrintable(std::basic_string_view<Char> bytes) {
    const std::size_t at = length_;
    const std::size_t limit =
        std::min({bytes.size(), kMaxCharacters - characters_, kMaxBytes - at});
    std::size_t n = 0;
    while (n < limit && UnitValue(bytes[n]) - 0x20 < 0x5F) ++n;
    length_ = at + n;
    characters_ += n;
    if constexpr (std::is_same_v<Char, char>) {
      std::memcpy(bytes_.data() + at, bytes.data(), n);
    } else {
      for (std::size_t i = 0; i < n; ++i) bytes_[at + i] = static_cast<char>(bytes[i]);
    }
    return n;
  }

  // True once the text has ended: at its last character, or at one that did not fit.
  bool Full() const { return cut_ || characters_ == kMaxCharacters; }

  std::array<char, kMaxBytes> bytes_;
  std::size_t length_ = 0;
  std::size_t characters_ = 0;
  bool cut_ = false;
};

// A name as the report shows it: 255 characters of at most 4 bytes each.
using SafeText = BasicSafeText<255, std::size_t{4} * 255>;

// A file name shown whole: each character takes at most the bytes it was typed in, and a name
// this long is four times the longest path the host opens, so only a name that cannot be opened
// is ever cut.
inline constexpr std::size_t kMaxShownPathBytes = std::size_t{16} * 1024;
using PlainText = BasicSafeText<kMaxShownPathBytes, kMaxShownPathBytes>;

}  // namespace fontskim::text
