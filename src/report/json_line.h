// One JSON object's line, built whole and handed to ReportOut in one write. The program's own
// text (keys, punctuation, words) is written as it is; only text from outside (a font's names,
// a file name, a tag's bytes) goes through the one escaper.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/platform.h"
#include "report/growing_text.h"

namespace fontskim::report {

class JsonLine {
 public:
  // Punctuation, numbers, literals and the program's own text: nothing to escape. Inline, so that
  // a constant text is copied at its own size.
  JsonLine& Raw(std::string_view text) {
    line_.Append(text);
    return *this;
  }
  // In decimal, written in place.
  JsonLine& Number(std::uint64_t value) {
    line_.AppendDecimal(value);
    return *this;
  }
  JsonLine& Boolean(bool value) { return Raw(value ? "true" : "false"); }
  // A signed 16.16 fixed-point value exactly, as the shortest decimal that reads back as the
  // same double.
  JsonLine& Fixed(std::int32_t value);
  // A string of the program's own text (a word, a table's name, a message): quoted as it is.
  JsonLine& Word(std::string_view text) { return Raw("\"").Raw(text).Raw("\""); }

  // A string of bytes read from the left: each well-formed UTF-8 sequence is its character, each
  // byte that starts none is U+FFFD.
  JsonLine& String(std::string_view bytes);
  // A string of UTF-16 units; a surrogate without its partner is U+FFFD.
  JsonLine& String(std::u16string_view units);
  // A string of bytes, each the character of its number (U+0000 to U+00FF).
  JsonLine& Latin1(std::span<const unsigned char> bytes);

  // `"name":`, opening the object's first member (or, with a comma, a later one).
  JsonLine& Key(std::string_view name) { return Raw("\"").Raw(name).Raw("\":"); }
  JsonLine& NextKey(std::string_view name) { return Raw(",\"").Raw(name).Raw("\":"); }

  // Ends the line with LF and hands it over in one write.
  void End(platform::Platform& platform) {
    Raw("\n");
    platform.WriteReport(line_.view());
    line_.Clear();
  }

 private:
  // Enough for most faces' lines, so that most never grow.
  static constexpr std::size_t kFirstCapacity = std::size_t{4} * 1024;

  // Writes the run of printable ASCII that needs no escape at the start of units (bytes or
  // UTF-16 units), most of every string; answers how many it took.
  template <class Char>
  std::size_t Plain(std::basic_string_view<Char> units);
  // The one escaper every outside string's characters go through.
  void Character(char32_t c);

  GrowingText line_{kFirstCapacity};
};

}  // namespace fontskim::report
