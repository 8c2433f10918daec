/*
 * Turns the classification values of a font into report text and JSON. Each value has a pair of
 * functions, one for each format, and both take their words from the same lookup functions, so the
 * two formats name a value alike. kShownFields binds each pair to its reading step, table, name
 * and place. WriteFieldLines walks that table for the text report, IsShown decides which rows
 * appear, and the variation lines come last. A value outside a name table gives "[unknown]" and
 * does not stop the report.
 */
#include "report/fields.h"

#include <array>

#include "report/json_line.h"
#include "report/variations.h"
#include "text/decimal_text.h"

namespace fontskim::report {
namespace {

using text::DecimalText;
using truetype::Classification;
using truetype::Step;

constexpr std::string_view kUnknown = "[unknown]";

// The one bounds check for the name tables: a value of N or more gives other, so callers need not
// test the upper end themselves.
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

// Indexed by the class number itself. The reserved entries hold places 6, 11, 13 and 14, so that
// 12 still finds "Symbolic"; without them the later names would shift. Classes from 15 up fall
// past the end and show as unknown.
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

// Only the two low bits choose the word: 3 gives "bold italic", and 0x0041 gives "bold" because
// the higher bits are masked off. The mask also keeps the index inside the four words.
std::string_view MacStyleWord(std::uint16_t macStyle) {
  constexpr std::array<std::string_view, 4> kWords = {"regular", "bold", "italic", "bold italic"};
  return kWords[macStyle & 3];
}

// Only whole hundreds from 100 to 900 have a name: 400 becomes index 3, "Normal (Regular)". 450
// fails the remainder test, 0 is turned away before the subtraction, and 1000 becomes index 9, one
// past the end.
std::string_view WeightClassName(std::uint16_t usWeightClass) {
  if (usWeightClass % 100 != 0 || usWeightClass == 0) return kUnknown;
  return NameOr(kWeightNames, usWeightClass / 100u - 1, kUnknown);
}

// Classes count from 1 and the table from 0, so 5 finds index 4, "Medium (normal)". 0 has no place
// before the first name and is answered as unknown, as is 10.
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

// Every digit but 9 answers true, including 0 and 1, which other PANOSE digits name "Any" and "No
// Fit".
bool PanoseProportional(std::uint8_t proportion) {
  return proportion != kProportionMonospaced;
}

std::string_view FixedPitchWord(std::uint32_t isFixedPitch) {
  return isFixedPitch != 0 ? "true" : "false";
}

// Writes a signed 16.16 number with four decimals. Raw 0xFFF38000 is -819,200 units; its magnitude
// times 10,000 over 65,536 is 125,000, which splits into 12 and 5000 and gives "-12.5000". The
// sign is taken off first, so halves round away from zero for negative values too.
FixedPointText::FixedPointText(std::uint32_t raw) {
  const auto value = static_cast<std::int32_t>(raw);  // in units of 1/65536
  // Widened to 64 bits before negating, because the lowest 32-bit value has no positive
  // counterpart in 32 bits. The multiplication by 10,000 below needs the room as well.
  const std::int64_t magnitude = value < 0 ? -std::int64_t{value} : value;
  // Ten-thousandths, the halfway case rounded up.
  const std::int64_t rounded = (magnitude * 10'000 + 32'768) / 65'536;
  if (value < 0) chars_[length_++] = '-';
  // Rounding comes before the split, so a carry reaches the whole part: raw 0x0000FFFF rounds to
  // 10,000 ten-thousandths and shows "1.0000".
  const DecimalText whole(static_cast<std::uint64_t>(rounded / 10'000));
  for (char c : whole.view()) chars_[length_++] = c;
  chars_[length_++] = '.';
  const auto decimals = static_cast<std::uint64_t>(rounded % 10'000);
  // Goes place by place to keep leading zeros: 1/16 leaves 625 here and must show as "0625", where
  // a plain decimal number would lose the zero.
  for (std::uint64_t place = 1'000; place != 0; place /= 10) {
    chars_[length_++] = static_cast<char>('0' + decimals / place % 10);
  }
}

namespace {

// Ends the line and starts the next under its text.
Lines& Below(Lines& lines) {
  return lines.End().Text(kBelowIndent);
}

// forEachWord calls the function it is given once for each word. The label goes out with the first
// word and a comma before each later one, so a value with no words leaves the line free for "No
// attributes".
template <class Words>
void AttributesText(Lines& line, Words forEachWord) {
  bool any = false;
  forEachWord([&](std::string_view word) {
    line.Text(any ? ", " : "Attributes = ").Text(word);
    any = true;
  });
  if (!any) line.Text("No attributes");
}

// The brackets stand outside the walk, so a value with no words still gives a valid empty array.
template <class Words>
void AttributesJson(JsonLine& out, Words forEachWord) {
  out.NextKey("attributes").Raw("[");
  bool any = false;
  forEachWord([&](std::string_view word) {
    if (any) out.Raw(",");
    out.Word(word);
    any = true;
  });
  out.Raw("]");
}

// Each row's place: its located value's two offsets.
template <auto Member>
FieldPlace PlaceOf(const Classification& c) {
  return {(c.*Member).offset, (c.*Member).tableOffset};
}

void MacStyleText(Lines& line, const Classification& c) {
  const std::uint16_t macStyle = c.macStyle.value;
  line.Text("hex ").Hex<4>(macStyle).Text(" = ").Text(MacStyleWord(macStyle));
}
// Starts with a bare value, as the other JSON functions of the fields do, so the field's key must
// already be written. Further keys follow beside it in the same object.
void MacStyleJson(JsonLine& out, const Classification& c) {
  out.Number(c.macStyle.value).NextKey("words").Word(MacStyleWord(c.macStyle.value));
}

void WeightClassText(Lines& line, const Classification& c) {
  const std::uint16_t weight = c.usWeightClass.value;
  line.Text("decimal ").Decimal(weight).Text(" = ").Text(WeightClassName(weight));
}
void WeightClassJson(JsonLine& out, const Classification& c) {
  out.Number(c.usWeightClass.value).NextKey("words").Word(WeightClassName(c.usWeightClass.value));
}

void WidthClassText(Lines& line, const Classification& c) {
  const std::uint16_t width = c.usWidthClass.value;
  line.Text("decimal ").Decimal(width).Text(" = ").Text(WidthClassName(width));
}
void WidthClassJson(JsonLine& out, const Classification& c) {
  out.Number(c.usWidthClass.value).NextKey("words").Word(WidthClassName(c.usWidthClass.value));
}

// The high byte is the class and the low byte the subclass: 0x0802 shows as decimal 2050, then as
// class 8, "Sans Serif", with subclass 2.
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
void FamilyClassJson(JsonLine& out, const Classification& c) {
  const std::uint16_t familyClass = c.sFamilyClass.value;
  const auto classByte = static_cast<std::uint8_t>(familyClass >> 8);
  out.Number(familyClass).NextKey("class").Number(classByte);
  out.NextKey("subclass").Number(familyClass & 0xFFu);
  out.NextKey("words").Word(FamilyClassName(classByte));
}

// The first line lists all the digits, but only the first four get a line of words below it.
void PanoseText(Lines& line, const Classification& c) {
  const auto& panose = c.panose.value;
  line.Text("decimal");
  for (std::uint8_t digit : panose) line.Text(" ").Decimal(digit);
  Below(line).Text("FamilyType = ").Text(PanoseFamilyTypeName(panose[0]));
  Below(line).Text("SerifStyle = ").Text(PanoseSerifStyleName(panose[1]));
  Below(line).Text("Weight = ").Text(PanoseWeightName(panose[2]));
  Below(line).Text("Proportional-spaced = ").Text(PanoseProportional(panose[3]) ? "true" : "false");
}
void PanoseJson(JsonLine& out, const Classification& c) {
  const auto& panose = c.panose.value;
  out.Raw("[");
  for (std::size_t i = 0; i < panose.size(); ++i) {
    if (i != 0) out.Raw(",");
    out.Number(panose[i]);
  }
  out.Raw("]");
  out.NextKey("familyType").Word(PanoseFamilyTypeName(panose[0]));
  out.NextKey("serifStyle").Word(PanoseSerifStyleName(panose[1]));
  out.NextKey("weight").Word(PanoseWeightName(panose[2]));
  out.NextKey("proportional").Boolean(PanoseProportional(panose[3]));
}

// Gives the walk over the words as a function, so that text and JSON go through the same words in
// the same order. It holds c by reference and must not outlive it.
auto SelectionWords(const Classification& c) {
  return [&c](auto visit) { ForEachSelectionWord(c.fsSelection.value, c.scope, visit); };
}
void SelectionText(Lines& line, const Classification& c) {
  line.Text("hex ").Hex<4>(c.fsSelection.value);
  Below(line);
  AttributesText(line, SelectionWords(c));
}
void SelectionJson(JsonLine& out, const Classification& c) {
  out.Number(c.fsSelection.value);
  AttributesJson(out, SelectionWords(c));
}

void ItalicAngleText(Lines& line, const Classification& c) {
  line.Text("decimal ").Text(FixedPointText(c.italicAngle.value).view());
}
// The number is handed on as signed 16.16, so the cast matters for negative angles. The words
// carry the same four-decimal text as the text report.
void ItalicAngleJson(JsonLine& out, const Classification& c) {
  out.Fixed(static_cast<std::int32_t>(c.italicAngle.value));
  out.NextKey("words").Word(FixedPointText(c.italicAngle.value).view());
}

void FixedPitchText(Lines& line, const Classification& c) {
  line.Text(FixedPitchWord(c.isFixedPitch.value));
}
void FixedPitchJson(JsonLine& out, const Classification& c) {
  out.Number(c.isFixedPitch.value).NextKey("words").Word(FixedPitchWord(c.isFixedPitch.value));
}

auto FsTypeWords(const Classification& c) {
  return [&c](auto visit) { ForEachFsTypeWord(c.fsType.value, visit); };
}
void FsTypeText(Lines& line, const Classification& c) {
  line.Text("hex ").Hex<4>(c.fsType.value);
  Below(line);
  AttributesText(line, FsTypeWords(c));
}
void FsTypeJson(JsonLine& out, const Classification& c) {
  out.Number(c.fsType.value);
  AttributesJson(out, FsTypeWords(c));
}

void VendorText(Lines& line, const Classification& c) {
  line.Text("'");
  WriteTagBytes(line, c.achVendID.value);
  line.Text("'");
}
void VendorJson(JsonLine& out, const Classification& c) {
  out.Latin1(c.achVendID.value);
}

void NumGlyphsText(Lines& line, const Classification& c) {
  line.Text("decimal ").Decimal(c.numGlyphs.value);
}
void NumGlyphsJson(JsonLine& out, const Classification& c) {
  out.Number(c.numGlyphs.value);
}

}  // namespace

// Row order is output order, and it has to follow the order of reading, because WriteFieldLines
// stops at the first step not read: a row placed too early would hide the rows after it. The
// array's size is fixed, so a new row needs the count raised too.
constexpr std::array<ShownField, 11> kShownFields = {{
    {Step::kMacStyle, "head", "macStyle", PlaceOf<&Classification::macStyle>, MacStyleText,
     MacStyleJson},
    {Step::kUsWeightClass, "OS/2", "usWeightClass", PlaceOf<&Classification::usWeightClass>,
     WeightClassText, WeightClassJson},
    {Step::kUsWidthClass, "OS/2", "usWidthClass", PlaceOf<&Classification::usWidthClass>,
     WidthClassText, WidthClassJson},
    {Step::kSFamilyClass, "OS/2", "sFamilyClass", PlaceOf<&Classification::sFamilyClass>,
     FamilyClassText, FamilyClassJson},
    {Step::kPanose, "OS/2", "Panose", PlaceOf<&Classification::panose>, PanoseText, PanoseJson},
    {Step::kFsSelection, "OS/2", "fsSelection", PlaceOf<&Classification::fsSelection>,
     SelectionText, SelectionJson},
    {Step::kItalicAngle, "post", "italicAngle", PlaceOf<&Classification::italicAngle>,
     ItalicAngleText, ItalicAngleJson},
    {Step::kIsFixedPitch, "post", "isFixedPitch", PlaceOf<&Classification::isFixedPitch>,
     FixedPitchText, FixedPitchJson},
    {Step::kFsType, "OS/2", "fsType", PlaceOf<&Classification::fsType>, FsTypeText, FsTypeJson},
    {Step::kAchVendID, "OS/2", "achVendID", PlaceOf<&Classification::achVendID>, VendorText,
     VendorJson},
    {Step::kNumGlyphs, "maxp", "numGlyphs", PlaceOf<&Classification::numGlyphs>, NumGlyphsText,
     NumGlyphsJson},
}};

// Steps are compared by their order in the enum: the classic scope leaves out kFsType and whatever
// comes after it there, so reordering Step changes what a classic report shows. The numGlyphs row
// also needs hasMaxp, even when its step has been passed.
bool IsShown(const ShownField& field, const Classification& c) {
  if (!c.Read(field.step)) return false;
  if (field.step >= Step::kFsType && c.scope == truetype::Scope::kClassic) return false;
  return field.step != Step::kNumGlyphs || c.hasMaxp;
}

// One flag of the classification chooses for every field, so a report does not mix the two kinds
// of offset.
std::uint64_t ShownOffset(const Classification& c, std::uint64_t offset,
                          std::uint64_t tableOffset) {
  return c.offsetsFromTables ? tableOffset : offset;
}

void WriteFieldLines(Lines& line, const Classification& c, bool utf8) {
  for (const ShownField& field : kShownFields) {
    // A step not read ends the listing, variation lines included. A step that was read but is not
    // shown loses only its own line, and the walk goes on.
    if (!c.Read(field.step)) return;
    if (!IsShown(field, c)) continue;
    const FieldPlace place = field.place(c);
    WriteOffsetColumn(line, ShownOffset(c, place.offset, place.tableOffset));
    line.Text("'").Text(field.table).Text("' table '").Text(field.name).Text("': ");
    field.text(line, c);
    line.End();
  }
  WriteVariationLines(line, c, utf8);
}

}  // namespace fontskim::report
