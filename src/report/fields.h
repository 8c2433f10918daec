// The fields of 'head', 'OS/2' and 'post' the report shows, their lines and the words they
// decode to.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "report/lines.h"
#include "truetype/classification.h"

namespace fontskim::report {

// A field as both formatters show it: the step that reads it, its table and its name, where it
// lies, and the text of its lines after the label.
struct ShownField {
  truetype::Step step;
  std::string_view table;  // "head", "OS/2" or "post"
  std::string_view name;
  std::string_view label;  // "'table' table 'name': ", the text after the offset column
  std::uint64_t (*offset)(const truetype::Classification& c);
  // Writes the first line's text after its label and any lines below it, all but the last
  // line's end.
  void (*text)(Lines& lines, const truetype::Classification& c);
};

// Every field the report shows, in its order.
extern const std::array<ShownField, 8> kShownFields;

// Every field line, as far as the fields were read.
void WriteFieldLines(Lines& lines, const truetype::Classification& c);

std::string_view MacStyleWord(std::uint16_t macStyle);
std::string_view WeightClassName(std::uint16_t usWeightClass);
std::string_view WidthClassName(std::uint16_t usWidthClass);
std::string_view FamilyClassName(std::uint8_t familyClass);
std::string_view PanoseFamilyTypeName(std::uint8_t digit);
std::string_view PanoseSerifStyleName(std::uint8_t digit);
std::string_view PanoseWeightName(std::uint8_t digit);
// Panose's proportion digit (its fourth): only 9 is monospaced.
bool PanoseProportional(std::uint8_t proportion);
// The words of fsSelection bits 0 to 6, in bit order.
inline constexpr std::array<std::string_view, 7> kSelectionWords = {
    "italic", "underscore", "negative", "outlined", "strikeout", "bold", "regular"};
// Calls visit with the word of each of those bits that is set, in bit order.
template <class Visit>
void ForEachSelectionWord(std::uint16_t fsSelection, Visit visit) {
  for (std::size_t bit = 0; bit < kSelectionWords.size(); ++bit) {
    if (fsSelection & (1u << bit)) visit(kSelectionWords[bit]);
  }
}
// isFixedPitch is true when any of its four bytes is not zero.
std::string_view FixedPitchWord(std::uint32_t isFixedPitch);

// A 16.16 fixed-point value, its magnitude rounded half away from zero to four decimals and
// signed as the value before rounding.
class FixedPointText {
 public:
  explicit FixedPointText(std::uint32_t raw);
  std::string_view view() const { return {chars_.data(), length_}; }

 private:
  std::array<char, 11> chars_;  // "-32768.0000" at most
  std::size_t length_ = 0;
};

}  // namespace fontskim::report
