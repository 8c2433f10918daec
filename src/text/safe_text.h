// Text from outside (a font's names, the file name) as a terminal may be given it: no control
// character reaches a channel, and what is not a character is shown as one "?".
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace fontskim::text {

// Stands for a byte or a unit that is no character: shown as "?".
inline constexpr char32_t kNotACharacter = 0x110000;

// At most 255 characters of at most 4 bytes each, held whole: never cut inside a character.
class SafeText {
 public:
  static constexpr std::size_t kMaxCharacters = 255;
  static constexpr std::size_t kMaxBytes = 4 * kMaxCharacters;

  // Appends one character as it may be shown: a C0 control, DEL, a C1 control, a surrogate and
  // anything above U+10FFFF are "?". In a UTF-8 locale every other character is written in
  // UTF-8; in any other one a character up to U+00FF is its one byte and a higher one "?".
  // Characters after the 255th are dropped.
  void Append(char32_t character, bool utf8) {
    if (characters_ == kMaxCharacters) return;
    // Printable ASCII, nearly every character of a name, is written as it stands in every locale.
    if (character >= 0x20 && character < 0x7F) {
      ++characters_;
      Put(static_cast<char>(character));
      return;
    }
    AppendOther(character, utf8);
  }
  // Appends text that is all printable ASCII (0x20 to 0x7E), as it stands in every locale.
  void AppendPrintable(std::string_view ascii);
  void Clear() { length_ = characters_ = 0; }
  // Turns a to z into A to Z; every other byte stays as it is.
  void UpperCase();

  std::string_view view() const { return {bytes_.data(), length_}; }
  std::size_t characters() const { return characters_; }

 private:
  void AppendOther(char32_t character, bool utf8);
  void Put(char byte) { bytes_[length_++] = byte; }

  std::array<char, kMaxBytes> bytes_;
  std::size_t length_ = 0;
  std::size_t characters_ = 0;
};

// The characters of bytes read from the left: in a UTF-8 locale each well-formed UTF-8 sequence
// is one character and each byte that does not start one is one "?"; in any other locale each
// byte is one character. Appended as SafeText::Append writes them.
void AppendBytes(std::string_view bytes, bool utf8, SafeText& text);

}  // namespace fontskim::text
