#include "report/name_text.h"

namespace fontskim::report {

void DecodeName(std::u16string_view units, bool utf8, NameText& text) {
  text.Clear();
  // A surrogate left alone is shown as no character.
  ForEachCharacter(units, [&](char32_t c) { text.Append(c, utf8); });
}

}  // namespace fontskim::report
