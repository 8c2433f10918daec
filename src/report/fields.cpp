#include "report/fields.h"

#include <array>

#include "image/image_bytes.h"
#include "platform/text_out.h"
#include "report/hex.h"
#include "truetype/table_index.h"

namespace fontskim::report {
namespace {

using platform::DecimalText;
using platform::kLineEnd;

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

// A field's bytes; a field that reaches past the image's end stops the report before its line.
std::span<const unsigned char> FieldBytes(const ReportContext& context, Address table,
                                          const Field& field) {
  auto bytes =
      image::ReadBytes(context.image, image::AdvanceAddress(table, field.offset), field.size);
  if (!bytes) {
    ShortString message("The '");
    message.Append(field.table);
    message.Append("' table runs past the end of the file.");
    FailReport(context, message.view());
  }
  return *bytes;
}

// Writes the offset column and the field's label text.
void BeginFieldLine(const ReportContext& context, Address table, const Field& field,
                    std::string_view text) {
  WriteOffsetColumn(context.platform, context.report.ReportBase,
                    image::AdvanceAddress(table, field.offset));
  context.platform.WriteReport(text);
}

void Write(const ReportContext& context, std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts) context.platform.WriteReport(part);
}

Address FindOrFail(const ReportContext& context, std::string_view tag, std::string_view message) {
  Address table = kNoAddress;
  std::int32_t length = 0;
  if (!truetype::FindTable(context.font, context.image, tag, table, length)) {
    FailReport(context, message);
  }
  return table;
}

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

ShortString SelectionAttributes(std::uint16_t fsSelection) {
  ShortString text;
  for (std::size_t bit = 0; bit < kSelectionTexts.size(); ++bit) {
    if (fsSelection & (1u << bit)) text.Append(kSelectionTexts[bit]);
  }
  text.DropFront(2);  // the ", " of the first entry
  return text;
}

ShortString FixedPointText(std::uint32_t raw) {
  const auto value = static_cast<std::int32_t>(raw);  // in units of 1/65536
  const std::int64_t magnitude = value < 0 ? -std::int64_t{value} : value;
  // Ten-thousandths, the halfway case rounded up.
  const std::int64_t rounded = (magnitude * 10'000 + 32'768) / 65'536;
  ShortString text;
  if (value < 0) text.Append('-');
  text.Append(DecimalText(static_cast<std::uint64_t>(rounded / 10'000)).view());
  text.Append('.');
  const auto decimals = static_cast<std::uint64_t>(rounded % 10'000);
  for (std::uint64_t place = 1'000; place != 0; place /= 10) {
    text.Append(static_cast<char>('0' + decimals / place % 10));
  }
  return text;
}

Address WriteClassificationLines(const ReportContext& context, Address head) {
  const std::uint16_t macStyle = image::BigEndian16(FieldBytes(context, head, kMacStyle), 0);
  BeginFieldLine(context, head, kMacStyle, "'head' table 'macStyle': hex ");
  Write(context, {WordToHex(macStyle).view(), " = ", MacStyleWord(macStyle), kLineEnd});

  const Address os2 = FindOrFail(context, "OS/2", "Can't find the 'OS/2' table.");

  const std::uint16_t weight = image::BigEndian16(FieldBytes(context, os2, kUsWeightClass), 0);
  BeginFieldLine(context, os2, kUsWeightClass, "'OS/2' table 'usWeightClass': decimal ");
  Write(context, {DecimalText(weight).view(), " = ", WeightClassName(weight), kLineEnd});

  const std::uint16_t width = image::BigEndian16(FieldBytes(context, os2, kUsWidthClass), 0);
  BeginFieldLine(context, os2, kUsWidthClass, "'OS/2' table 'usWidthClass': decimal ");
  Write(context, {DecimalText(width).view(), " = ", WidthClassName(width), kLineEnd});

  const auto familyClass = FieldBytes(context, os2, kSFamilyClass);
  BeginFieldLine(context, os2, kSFamilyClass, "'OS/2' table 'sFamilyClass': decimal ");
  Write(context, {DecimalText(image::BigEndian16(familyClass, 0)).view(), kLineEnd});
  ContinuationIndent(context.platform);
  Write(context,
        {"Family class ", DecimalText(familyClass[0]).view(), " (", FamilyClassName(familyClass[0]),
         "), family subclass: ", DecimalText(familyClass[1]).view(), kLineEnd});
  return os2;
}

void WritePanoseAndPostLines(const ReportContext& context, Address os2) {
  const auto panose = FieldBytes(context, os2, kPanose);
  BeginFieldLine(context, os2, kPanose, "'OS/2' table 'Panose': decimal");
  for (unsigned char digit : panose) Write(context, {" ", DecimalText(digit).view()});
  Write(context, {kLineEnd});
  ContinuationIndent(context.platform);
  Write(context, {"FamilyType = ", PanoseFamilyTypeName(panose[0]), kLineEnd});
  ContinuationIndent(context.platform);
  Write(context, {"SerifStyle = ", PanoseSerifStyleName(panose[1]), kLineEnd});
  ContinuationIndent(context.platform);
  Write(context, {"Weight = ", PanoseWeightName(panose[2]), kLineEnd});
  ContinuationIndent(context.platform);
  Write(context, {"Proportional-spaced = ", panose[3] == kProportionMonospaced ? "false" : "true",
                  kLineEnd});

  const std::uint16_t selection = image::BigEndian16(FieldBytes(context, os2, kFsSelection), 0);
  BeginFieldLine(context, os2, kFsSelection, "'OS/2' table 'fsSelection': hex ");
  Write(context, {WordToHex(selection).view(), kLineEnd});
  ContinuationIndent(context.platform);
  const ShortString attributes = SelectionAttributes(selection);
  if (attributes.empty()) {
    Write(context, {"No attributes", kLineEnd});
  } else {
    Write(context, {"Attributes = ", attributes.view(), kLineEnd});
  }

  const Address post = FindOrFail(context, "post", "Can't find the 'post' table.");

  const auto angle = FieldBytes(context, post, kItalicAngle);
  const std::uint32_t angleRaw = image::BigEndian32(angle, 0);
  BeginFieldLine(context, post, kItalicAngle, "'post' table 'italicAngle': decimal ");
  Write(context, {FixedPointText(angleRaw).view(), kLineEnd});

  const auto pitch = FieldBytes(context, post, kIsFixedPitch);
  const bool fixedPitch = pitch[0] != 0 || pitch[1] != 0 || pitch[2] != 0 || pitch[3] != 0;
  BeginFieldLine(context, post, kIsFixedPitch, "'post' table 'isFixedPitch': ");
  Write(context, {fixedPitch ? "true" : "false", kLineEnd});
}

}  // namespace fontskim::report
