// The fields of 'head', 'OS/2' and 'post' the report shows, their lines and the words they
// decode to.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "report/lines.h"
#include "truetype/classification.h"

namespace fontskim::report {

class JsonLine;

// Where a shown field lies: from the start of the file and from the start of its table.
struct FieldPlace {
  std::uint64_t offset;
  std::uint64_t tableOffset;
};

// A field as both formatters show it: the step that reads it, its table and its name (which make
// its text label and its JSON key), where it lies, and how each formatter writes its value.
struct ShownField {
  truetype::Step step;
  std::string_view table;  // "head", "OS/2", "post" or "maxp"
  std::string_view name;
  FieldPlace (*place)(const truetype::Classification& c);
  // Writes the first line's text after its label and any lines below it, all but the last
  // line's end.
  void (*text)(Lines& lines, const truetype::Classification& c);
  // Writes the JSON value after `"value":` and the members of its words.
  void (*json)(JsonLine& out, const truetype::Classification& c);
};

// Every field the report shows, in its order.
extern const std::array<ShownField, 11> kShownFields;

// True when the face's report shows field: it was read, it belongs to what was asked for, and
// numGlyphs only when the face lists 'maxp'.
bool IsShown(const ShownField& field, const truetype::Classification& c);

// Where a line's offset column points: into the file, or into its table in a web font.
std::uint64_t ShownOffset(const truetype::Classification& c, std::uint64_t offset,
                          std::uint64_t tableOffset);

// Every field line, as far as the fields were read, then the axis and instance lines.
void WriteFieldLines(Lines& lines, const truetype::Classification& c, bool utf8);

std::string_view MacStyleWord(std::uint16_t macStyle);
std::string_view WeightClassName(std::uint16_t usWeightClass);
std::string_view WidthClassName(std::uint16_t usWidthClass);
std::string_view FamilyClassName(std::uint8_t familyClass);
std::string_view PanoseFamilyTypeName(std::uint8_t digit);
std::string_view PanoseSerifStyleName(std::uint8_t digit);
std::string_view PanoseWeightName(std::uint8_t digit);
// Panose's proportion digit (its fourth): only 9 is monospaced.
bool PanoseProportional(std::uint8_t proportion);
// The words of fsSelection bits 0 to 9, in bit order; the classic run names only the first 7.
inline constexpr std::array<std::string_view, 10> kSelectionWords = {
    "italic", "underscore", "negative",         "outlined", "strikeout",
    "bold",   "regular",    "use typo metrics", "WWS",      "oblique"};
inline constexpr std::size_t kClassicSelectionWords = 7;
// Calls visit with the word of each of fsSelection's named bits that is set, in bit order.
template <class Visit>
void ForEachSelectionWord(std::uint16_t fsSelection, truetype::Scope scope, Visit visit) {
  const std::size_t named =
      scope == truetype::Scope::kClassic ? kClassicSelectionWords : kSelectionWords.size();
  for (std::size_t bit = 0; bit < named; ++bit) {
    if (fsSelection & (1u << bit)) visit(kSelectionWords[bit]);
  }
}
// Calls visit with each word of fsType: "installable" when none of bits 0 to 3 is set, then the
// word of each named bit that is set, in bit order.
template <class Visit>
void ForEachFsTypeWord(std::uint16_t fsType, Visit visit) {
  struct Bit {
    unsigned bit;
    std::string_view word;
  };
  constexpr std::array<Bit, 5> kBits = {{{1, "restricted"},
                                         {2, "preview and print"},
                                         {3, "editable"},
                                         {8, "no subsetting"},
                                         {9, "bitmap only"}}};
  if ((fsType & 0x000Fu) == 0) visit("installable");
  for (const Bit& bit : kBits) {
    if (fsType & (1u << bit.bit)) visit(bit.word);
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
