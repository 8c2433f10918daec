/*
 * Appends only as much of a text as Room() allows.
 */
#include "report/lines.h"

namespace fontskim::report {

Lines& Lines::TextCut(std::string_view text) {
  return Text(text.substr(0, Room()));
}

}  // namespace fontskim::report
