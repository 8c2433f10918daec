#include "report/fields.h"

#include <array>

#include "report/hex.h"
#include "text/decimal_text.h"

namespace fontskim::report {
namespace {

using text::DecimalText;
using truetype::Classification;
using truetype::Step;

constexpr std::string_view kUnknown = "[unknown]";

template <std::size_t N>
std::string_view NameOr(const std::array<std::string_view, N>& names, std::size_t value,
                        std::string_view other) {
  return value < N ? names[value] : other;
}

constexpr std::array<std::string_view, 9> kWeightNames = {
    "Thin",         "Extra-light (Ultra-light)", "Light", "Normal (Regular)",
    "Medium",       "Semi-bold (Demi-bold)",     "Bold",  "Extra-bold (Ultra-bold)",
    "Black (Heavy)"};

constexpr std::array<std::string_view, 9> kWidthNames = {
    "Ultra-condensed", "Extra-condensed", "Condensed",      "Semi-condensed", "Medium (normal)",
    "Semi-expanded",   "Expanded",        "Extra-expanded", "Ultra-expanded"};

constexpr std::array<std::string_view, 15> kFamilyClassNames = {"[no classification]",
                                                                "Oldstyle Serifs",
                                                                "Transitional Serifs",
                                                                "Modern Serifs",
                                                                "Clarendon Serifs",
                                                                "Slab Serifs",
                                                                "[reserved for future use]",
                                                                "Freeform Serifs",
                                                                "Sans Serif",
                                                                "Ornamentals",
                                                                "Scripts",
                                                                "[reserved for future use]",
                                                                "Symbolic",
                                                                "[reserved]",
                                                                "[reserved]"};

constexpr std::array<std::string_view, 6> kFamilyTypeNames = {
    "Any", "No Fit", "Text and Display", "Script", "Decorative", "Pictorial"};

constexpr std::array<std::string_view, 16> kSerifStyleNames = {
    "Any",         "No Fit",    "Cove",   "Obtuse Cove", "Square Cove", "Obtuse Square Cove",
    "Square",      "Thin",      "Bone",   "Exaggerated", "Triangle",    "Normal Sans",
    "Obtuse Sans", "Perp Sans", "Flared", "Rounded"};

constexpr std::array<std::string_view, 12> kPanoseWeightNames = {
    "Any",    "No Fit", "Very Light", "Light", "Thin",  "Book",
    "Medium", "Demi",   "Bold",       "Heavy", "Black", "Nord"};

constexpr std::uint8_t kProportionMonospaced = 9;

// The indent of a line that goes on under the text of the line above.
constexpr std::string_view kBelowIndent = "           ";
static_assert(kBelowIndent.size() == kOffsetColumnWidth);

}  // namespace

std::string_view MacStyleWord(std::uint16_t macStyle) {
  constexpr std::array<std::string_view, 4> kWords = {"regular", "bold", "italic", "bold italic"};
  return kWords[macStyle & 3];
}

std::string_view WeightClassName(std::uint16_t usWeightClass) {
  if (usWeightClass % 100 != 0 || usWeightClass == 0) return kUnknown;
  return NameOr(kWeightNames, usWeightClass / 100u - 1, kUnknown);
}

std::string_view WidthClassName(std::uint16_t usWidthClass) {
  if (usWidthClass == 0) return kUnknown;
  return NameOr(kWidthNames, usWidthClass - 1u, kUnknown);
}

std::string_view FamilyClassName(std::uint8_t familyClass) {
  return NameOr(kFamilyClassNames, familyClass, kUnknown);
}

std::string_view PanoseFamilyTypeName(std::uint8_t digit) {
  return NameOr(kFamilyTypeNames, digit, kUnknown);
}

std::string_view PanoseSerifStyleName(std::uint8_t digit) {
  return NameOr(kSerifStyleNames, digit, kUnknown);
}

std::string_view PanoseWeightName(std::uint8_t digit) {
  return NameOr(kPanoseWeightNames, digit, kUnknown);
}

bool PanoseProportional(std::uint8_t proportion) {
  return proportion != kProportionMonospaced;
}

std::string_view FixedPitchWord(std::uint32_t isFixedPitch) {
  return isFixedPitch != 0 ? "true" : "false";
}

FixedPointText::FixedPointText(std::uint32_t raw) {
  const auto value = static_cast<std::int32_t>(raw);  // in units of 1/65536
  const std::int64_t magnitude = value < 0 ? -std::int64_t{value} : value;
  // Ten-thousandths, the halfway case rounded up.
  const std::int64_t rounded = (magnitude * 10'000 + 32'768) / 65'536;
  if (value < 0) chars_[length_++] = '-';
  const DecimalText whole(static_cast<std::uint64_t>(rounded / 10'000));
  for (char c : whole.view()) chars_[length_++] = c;
  chars_[length_++] = '.';
  const auto decimals = static_cast<std::uint64_t>(rounded % 10'000);
  for (std::uint64_t place = 1'000; place != 0; place /= 10) {
    chars_[length_++] = static_cast<char>('0' + decimals / place % 10);
  }
}

namespace {

// Ends the line and starts the next under its text.
Lines& Below(Lines& lines) {
  return lines.End().Text(kBelowIndent);
}

void MacStyleText(Lines& line, const Classification& c) {
  const std::uint16_t macStyle = c.macStyle.value;
  line.Text("hex ").Hex<4>(macStyle).Text(" = ").Text(MacStyleWord(macStyle));
}

void WeightClassText(Lines& line, const Classification& c) {
  const std::uint16_t weight = c.usWeightClass.value;
  line.Text("decimal ").Decimal(weight).Text(" = ").Text(WeightClassName(weight));
}

void WidthClassText(Lines& line, const Classification& c) {
  const std::uint16_t width = c.usWidthClass.value;
  line.Text("decimal ").Decimal(width).Text(" = ").Text(WidthClassName(width));
}

void FamilyClassText(Lines& line, const Classification& c) {
  const std::uint16_t familyClass = c.sFamilyClass.value;
  const auto classByte = static_cast<std::uint8_t>(familyClass >> 8);
  line.Text("decimal ").Decimal(familyClass);
  Below(line)
      .Text("Family class ")
      .Decimal(classByte)
      .Text(" (")
      .Text(FamilyClassName(classByte))
      .Text("), family subclass: ")
      .Decimal(familyClass & 0xFFu);
}

void PanoseText(Lines& line, const Classification& c) {
  const auto& panose = c.panose.value;
  line.Text("decimal");
  for (std::uint8_t digit : panose) line.Text(" ").Decimal(digit);
  Below(line).Text("FamilyType = ").Text(PanoseFamilyTypeName(panose[0]));
  Below(line).Text("SerifStyle = ").Text(PanoseSerifStyleName(panose[1]));
  Below(line).Text("Weight = ").Text(PanoseWeightName(panose[2]));
  Below(line).Text("Proportional-spaced = ").Text(PanoseProportional(panose[3]) ? "true" : "false");
}

void SelectionText(Lines& line, const Classification& c) {
  const std::uint16_t selection = c.fsSelection.value;
  line.Text("hex ").Hex<4>(selection);
  Below(line);
  bool any = false;
  ForEachSelectionWord(selection, [&](std::string_view word) {
    line.Text(any ? ", " : "Attributes = ").Text(word);
    any = true;
  });
  if (!any) line.Text("No attributes");
}

void ItalicAngleText(Lines& line, const Classification& c) {
  line.Text("decimal ").Text(FixedPointText(c.italicAngle.value).view());
}

void FixedPitchText(Lines& line, const Classification& c) {
  line.Text(FixedPitchWord(c.isFixedPitch.value));
}

}  // namespace

constexpr std::array<ShownField, 8> kShownFields = {{
    {Step::kMacStyle, "head", "macStyle", "'head' table 'macStyle': ",
     [](const Classification& c) { return c.macStyle.offset; }, MacStyleText},
    {Step::kUsWeightClass, "OS/2", "usWeightClass", "'OS/2' table 'usWeightClass': ",
     [](const Classification& c) { return c.usWeightClass.offset; }, WeightClassText},
    {Step::kUsWidthClass, "OS/2", "usWidthClass", "'OS/2' table 'usWidthClass': ",
     [](const Classification& c) { return c.usWidthClass.offset; }, WidthClassText},
    {Step::kSFamilyClass, "OS/2", "sFamilyClass", "'OS/2' table 'sFamilyClass': ",
     [](const Classification& c) { return c.sFamilyClass.offset; }, FamilyClassText},
    {Step::kPanose, "OS/2", "Panose", "'OS/2' table 'Panose': ",
     [](const Classification& c) { return c.panose.offset; }, PanoseText},
    {Step::kFsSelection, "OS/2", "fsSelection", "'OS/2' table 'fsSelection': ",
     [](const Classification& c) { return c.fsSelection.offset; }, SelectionText},
    {Step::kItalicAngle, "post", "italicAngle", "'post' table 'italicAngle': ",
     [](const Classification& c) { return c.italicAngle.offset; }, ItalicAngleText},
    {Step::kIsFixedPitch, "post", "isFixedPitch", "'post' table 'isFixedPitch': ",
     [](const Classification& c) { return c.isFixedPitch.offset; }, FixedPitchText},
}};

namespace {

// Each label is its table and its name as the line shows them, written once.
constexpr bool LabelsMatch() {
  for (const ShownField& field : kShownFields) {
    const std::string_view label = field.label;
    const std::size_t tableEnd = 1 + field.table.size();
    if (label.substr(0, 1) != "'" || label.substr(1, field.table.size()) != field.table ||
        label.substr(tableEnd, 9) != "' table '" ||
        label.substr(tableEnd + 9, field.name.size()) != field.name ||
        label.substr(tableEnd + 9 + field.name.size()) != "': ") {
      return false;
    }
  }
  return true;
}
static_assert(LabelsMatch());

}  // namespace

void WriteFieldLines(Lines& line, const Classification& c) {
  for (const ShownField& field : kShownFields) {
    if (!c.Read(field.step)) return;
    WriteOffsetColumn(line, field.offset(c));
    line.Text(field.label);
    field.text(line, c);
    line.End();
  }
}

}  // namespace fontskim::report
