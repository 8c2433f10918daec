/*
 * Replaces the text's earlier content with the decoded name units.
 */
#include "report/name_text.h"

namespace fontskim::report {

void DecodeName(std::u16string_view units, bool utf8, NameText& text) {
  text.Clear();
  text.AppendUtf16(units, utf8);
}

}  // namespace fontskim::report
