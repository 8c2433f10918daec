// The verdict on a face: each rule that compares its style bits, weight, width, slant, spacing,
// names and axes, and the findings of those that do not hold, each naming the values it compares
// and where in the file they lie. Plain values in, findings out: nothing here reads a font.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "truetype/classification.h"

namespace fontskim::report {

// A value a rule compares: its table, its field (a name's JSON key, an axis's tag, "instance")
// and where it lies. offset is none in a web font, whose offsets count from each table's start.
struct FindingAt {
  std::string_view table;
  std::u16string field;  // an axis's tag as its four bytes, each a character
  std::optional<std::uint64_t> offset;
  std::uint64_t tableOffset = 0;

  bool operator==(const FindingAt&) const = default;
};

struct Finding {
  std::string_view rule;
  std::string message;  // UTF-8; a font's names in it are decoded, a lone surrogate U+FFFD
  std::vector<FindingAt> at;
};

// The rules of a face, in the order their findings come.
inline constexpr std::string_view kBoldBits = "bold-bits";
inline constexpr std::string_view kItalicBits = "italic-bits";
inline constexpr std::string_view kRegularBit = "regular-bit";
inline constexpr std::string_view kStyleNameBits = "style-name-bits";
inline constexpr std::string_view kWeightName = "weight-name";
inline constexpr std::string_view kWidthName = "width-name";
inline constexpr std::string_view kItalicAngle = "italic-angle";
inline constexpr std::string_view kFixedPitch = "fixed-pitch";
inline constexpr std::string_view kFullName = "full-name";
inline constexpr std::string_view kAxisDefaults = "axis-defaults";
inline constexpr std::string_view kInstanceWeight = "instance-weight";

// The run's names of IDs 0 to 25, as the classification holds them.
const truetype::NameString* HeldName(const truetype::Classification& c, std::uint16_t id);

// The findings of a face read whole, in the rules' order; empty when every rule holds.
std::vector<Finding> FaceFindings(const truetype::Classification& c);

// The UTF-8 of a name's UTF-16 units as far as the report shows a name (255 units), each lone
// surrogate U+FFFD; appended to out.
void AppendName(std::string& out, std::u16string_view units);

}  // namespace fontskim::report
