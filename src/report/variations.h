// A variable font's axes and named instances, as both formatters show them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "report/lines.h"
#include "truetype/classification.h"

namespace fontskim::report {

class JsonLine;

// A signed 16.16 fixed-point value exactly, as the shortest decimal that reads back as the same
// double ("-12.5", "1.52587890625e-05").
class ShortestFixedText {
 public:
  explicit ShortestFixedText(std::int32_t value);
  std::string_view view() const { return {chars_.data(), length_}; }

 private:
  std::array<char, 32> chars_;
  std::size_t length_ = 0;
};

// A tag's or a vendor's bytes as text: each byte 0x20 to 0x7E itself, every other one "?".
void WriteTagBytes(Lines& lines, std::span<const unsigned char, 4> bytes);

// One line an axis, then one an instance, when the face's 'fvar' was read.
void WriteVariationLines(Lines& lines, const truetype::Classification& c, bool utf8);

// The "axes" and "instances" members, when the face's 'fvar' was read.
void WriteVariationsJson(JsonLine& out, const truetype::Classification& c);

}  // namespace fontskim::report
