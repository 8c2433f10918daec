#include "report/fields.h"

#include <array>

#include "platform/text_out.h"
#include "report/hex.h"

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

// Bits 0 to 6 of fsSelection, in order.
constexpr std::array<std::string_view, 7> kSelectionTexts = {
    ", italic", ", underscore", ", negative", ", outlined", ", strikeout", ", bold", ", regular"};

constexpr std::uint8_t kProportionMonospaced = 9;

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

text::ShortString SelectionAttributes(std::uint16_t fsSelection) {
  text::ShortString text;
  for (std::size_t bit = 0; bit < kSelectionTexts.size(); ++bit) {
    if (fsSelection & (1u << bit)) text.Append(kSelectionTexts[bit]);
  }
  text.DropFront(2);  // the ", " of the first entry
  return text;
}

text::ShortString FixedPointText(std::uint32_t raw) {
  const auto value = static_cast<std::int32_t>(raw);  // in units of 1/65536
  const std::int64_t magnitude = value < 0 ? -std::int64_t{value} : value;
  // Ten-thousandths, the halfway case rounded up.
  const std::int64_t rounded = (magnitude * 10'000 + 32'768) / 65'536;
  text::ShortString text;
  if (value < 0) text.Append('-');
  text.Append(DecimalText(static_cast<std::uint64_t>(rounded / 10'000)).view());
  text.Append('.');
  const auto decimals = static_cast<std::uint64_t>(rounded % 10'000);
  for (std::uint64_t place = 1'000; place != 0; place /= 10) {
    text.Append(static_cast<char>('0' + decimals / place % 10));
  }
  return text;
}

void WriteClassificationLines(platform::Platform& platform, Line& line, const Classification& c) {
  if (!c.Read(Step::kMacStyle)) return;
  const std::uint16_t macStyle = c.macStyle.value;
  WriteOffsetColumn(line, c.macStyle.offset);
  line.Text("'head' table 'macStyle': hex ")
      .Hex<4>(macStyle)
      .Text(" = ")
      .Text(MacStyleWord(macStyle));
  line.WriteTo(platform);

  if (!c.Read(Step::kUsWeightClass)) return;
  const std::uint16_t weight = c.usWeightClass.value;
  WriteOffsetColumn(line, c.usWeightClass.offset);
  line.Text("'OS/2' table 'usWeightClass': decimal ")
      .Decimal(weight)
      .Text(" = ")
      .Text(WeightClassName(weight));
  line.WriteTo(platform);

  if (!c.Read(Step::kUsWidthClass)) return;
  const std::uint16_t width = c.usWidthClass.value;
  WriteOffsetColumn(line, c.usWidthClass.offset);
  line.Text("'OS/2' table 'usWidthClass': decimal ")
      .Decimal(width)
      .Text(" = ")
      .Text(WidthClassName(width));
  line.WriteTo(platform);

  if (!c.Read(Step::kSFamilyClass)) return;
  const std::uint16_t familyClass = c.sFamilyClass.value;
  const auto classByte = static_cast<std::uint8_t>(familyClass >> 8);
  const auto subclassByte = static_cast<std::uint8_t>(familyClass & 0xFF);
  WriteOffsetColumn(line, c.sFamilyClass.offset);
  line.Text("'OS/2' table 'sFamilyClass': decimal ").Decimal(familyClass);
  line.WriteTo(platform);
  ContinuationIndent(line);
  line.Text("Family class ")
      .Decimal(classByte)
      .Text(" (")
      .Text(FamilyClassName(classByte))
      .Text("), family subclass: ")
      .Decimal(subclassByte);
  line.WriteTo(platform);
}

void WritePanoseAndPostLines(platform::Platform& platform, Line& line, const Classification& c) {
  if (!c.Read(Step::kPanose)) return;
  const auto& panose = c.panose.value;
  WriteOffsetColumn(line, c.panose.offset);
  line.Text("'OS/2' table 'Panose': decimal");
  for (std::uint8_t digit : panose) line.Text(" ").Decimal(digit);
  line.WriteTo(platform);
  ContinuationIndent(line);
  line.Text("FamilyType = ").Text(PanoseFamilyTypeName(panose[0]));
  line.WriteTo(platform);
  ContinuationIndent(line);
  line.Text("SerifStyle = ").Text(PanoseSerifStyleName(panose[1]));
  line.WriteTo(platform);
  ContinuationIndent(line);
  line.Text("Weight = ").Text(PanoseWeightName(panose[2]));
  line.WriteTo(platform);
  ContinuationIndent(line);
  line.Text("Proportional-spaced = ").Text(panose[3] == kProportionMonospaced ? "false" : "true");
  line.WriteTo(platform);

  if (!c.Read(Step::kFsSelection)) return;
  const std::uint16_t selection = c.fsSelection.value;
  WriteOffsetColumn(line, c.fsSelection.offset);
  line.Text("'OS/2' table 'fsSelection': hex ").Hex<4>(selection);
  line.WriteTo(platform);
  ContinuationIndent(line);
  const text::ShortString attributes = SelectionAttributes(selection);
  if (attributes.empty()) {
    line.Text("No attributes");
  } else {
    line.Text("Attributes = ").Text(attributes.view());
  }
  line.WriteTo(platform);

  if (!c.Read(Step::kItalicAngle)) return;
  WriteOffsetColumn(line, c.italicAngle.offset);
  line.Text("'post' table 'italicAngle': decimal ")
      .Text(FixedPointText(c.italicAngle.value).view());
  line.WriteTo(platform);

  if (!c.Read(Step::kIsFixedPitch)) return;
  WriteOffsetColumn(line, c.isFixedPitch.offset);
  line.Text("'post' table 'isFixedPitch': ").Text(c.isFixedPitch.value != 0 ? "true" : "false");
  line.WriteTo(platform);
}

}  // namespace fontskim::report
