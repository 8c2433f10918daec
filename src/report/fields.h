// The field lines of 'head', 'OS/2' and 'post'.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "report/line.h"
#include "text/short_string.h"
#include "truetype/classification.h"

namespace fontskim::report {

// The field lines of 'head' and 'OS/2' up to sFamilyClass with its class line, as far as they
// were read.
void WriteClassificationLines(platform::Platform& platform, Line& line,
                              const truetype::Classification& c);
// Panose with its four decoded lines, fsSelection with its attribute line, italicAngle and
// isFixedPitch, as far as they were read.
void WritePanoseAndPostLines(platform::Platform& platform, Line& line,
                             const truetype::Classification& c);

std::string_view MacStyleWord(std::uint16_t macStyle);
std::string_view WeightClassName(std::uint16_t usWeightClass);
std::string_view WidthClassName(std::uint16_t usWidthClass);
std::string_view FamilyClassName(std::uint8_t familyClass);
std::string_view PanoseFamilyTypeName(std::uint8_t digit);
std::string_view PanoseSerifStyleName(std::uint8_t digit);
std::string_view PanoseWeightName(std::uint8_t digit);
// The attribute text of fsSelection bits 0 to 6, without its label; empty when none is set.
text::ShortString SelectionAttributes(std::uint16_t fsSelection);
// A 16.16 fixed-point value, its magnitude rounded half away from zero to four decimals and
// signed as the value before rounding.
text::ShortString FixedPointText(std::uint32_t raw);

}  // namespace fontskim::report
