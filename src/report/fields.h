// The field lines of 'head', 'OS/2' and 'post'.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/short_string.h"
#include "report/report.h"

namespace fontskim::report {

// A field the report shows: its table, and where it lies in that table. The same constants
// give both the read and the offset column.
struct Field {
  std::string_view table;
  std::int64_t offset;
  std::uint64_t size;
};
inline constexpr Field kMacStyle{"head", 44, 2};
inline constexpr Field kUsWeightClass{"OS/2", 4, 2};
inline constexpr Field kUsWidthClass{"OS/2", 6, 2};
inline constexpr Field kSFamilyClass{"OS/2", 30, 2};
inline constexpr Field kPanose{"OS/2", 32, 10};
inline constexpr Field kFsSelection{"OS/2", 62, 2};
inline constexpr Field kItalicAngle{"post", 4, 4};
inline constexpr Field kIsFixedPitch{"post", 12, 4};

// macStyle, then the 'OS/2' lookup, usWeightClass, usWidthClass and sFamilyClass with its class
// line. Answers the 'OS/2' table's address.
Address WriteClassificationLines(const ReportContext& context, Address head);
// Panose with its four decoded lines, fsSelection with its attribute line, then the 'post'
// lookup, italicAngle and isFixedPitch.
void WritePanoseAndPostLines(const ReportContext& context, Address os2);

std::string_view MacStyleWord(std::uint16_t macStyle);
std::string_view WeightClassName(std::uint16_t usWeightClass);
std::string_view WidthClassName(std::uint16_t usWidthClass);
std::string_view FamilyClassName(std::uint8_t familyClass);
std::string_view PanoseFamilyTypeName(std::uint8_t digit);
std::string_view PanoseSerifStyleName(std::uint8_t digit);
std::string_view PanoseWeightName(std::uint8_t digit);
// The attribute text of fsSelection bits 0 to 6, without its label; empty when none is set.
ShortString SelectionAttributes(std::uint16_t fsSelection);
// A 16.16 fixed-point value, its magnitude rounded half away from zero to four decimals and
// signed as the value before rounding.
ShortString FixedPointText(std::uint32_t raw);

}  // namespace fontskim::report
