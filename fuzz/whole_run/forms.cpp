/*
 * Builds the expected reading of a command line and the expected banner text, for comparing with
 * what a run really did.
 */
#include "whole_run/forms.h"

#include <array>

#include "whole_run/input.h"

namespace fontskim::fuzz {

CommandModel ReadArguments(const std::vector<std::string>& arguments) {
  CommandModel line;
  std::size_t next = 0;
  // Options may repeat and come in any order; the first other argument ends them.
  for (; next < arguments.size(); ++next) {
    if (arguments[next] == kAnyFont) {
      line.anyFont = true;
    } else if (arguments[next] == kJson) {
      line.json = true;
    } else if (arguments[next] == kCheck) {
      line.check = true;
    } else {
      break;
    }
  }
  // Only one "--" is dropped, so a second one, or an option after it, is a FILE name.
  if (next < arguments.size() && arguments[next] == "--") ++next;
  line.files.assign(arguments.begin() + static_cast<std::ptrdiff_t>(next), arguments.end());
  return line;
}

std::string BannerText(bool utf8, std::string_view lineEnd) {
  const std::array<std::string_view, 6> frame =
      utf8 ? std::array<std::string_view, 6>{"\u2554", "\u2550", "\u2557",
                                             "\u2551", "\u255A", "\u255D"}
           : std::array<std::string_view, 6>{"+", "=", "+", "|", "+", "+"};
  // Frame pieces are strings because a box character takes three bytes in UTF-8; a row is 79
  // columns either way.
  auto rule = [&](std::string_view left, std::string_view right) {
    std::string row(left);
    for (int k = 0; k < 77; ++k) row += frame[1];
    return row.append(right).append(lineEnd);
  };
  // Counts bytes as columns, so text must be ASCII and at most 77 long, or the subtraction wraps.
  // The 13-character title gets 32 spaces on each side.
  auto centred = [&](std::string_view text) {
    const std::size_t before = (77 - text.size()) / 2;
    return std::string(frame[3])
        .append(before, ' ')
        .append(text)
        .append(77 - text.size() - before, ' ')
        .append(frame[3])
        .append(lineEnd);
  };
  return rule(frame[0], frame[2]) + centred("FontSkim 1.02") +
         centred("Shows the fields that decide how Windows classifies a TrueType font") +
         rule(frame[4], frame[5]);
}

}  // namespace fontskim::fuzz
