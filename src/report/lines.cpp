#include "report/line.h"

namespace fontskim::report {

Line& Line::TextCut(std::string_view text) {
  return Text(text.substr(0, Room()));
}

}  // namespace fontskim::report
