#include "report/name_text.h"

namespace fontskim::report {
namespace {

bool IsHighSurrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

void DecodeName(std::u16string_view units, bool utf8, NameText& text) {
  text.Clear();
  for (std::size_t k = 0; k < units.size(); ++k) {
    char32_t c = units[k];
    if (IsHighSurrogate(c) && k + 1 < units.size() && IsLowSurrogate(units[k + 1])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[k + 1] - 0xDC00u);
      ++k;
    }
    // A surrogate left alone is shown as no character.
    text.Append(c, utf8);
  }
}

}  // namespace fontskim::report
