/*
 * Scans the arguments once from the front, setting a flag for each option met and stopping at the
 * first other text.
 */
#include "frontend/command_line.h"

namespace fontskim::frontend {

CommandLine ReadCommandLine(platform::Platform& platform) {
  CommandLine line;
  const int count = platform.ArgumentCount();
  int next = 1;
  for (; next <= count; ++next) {
    const std::string_view argument = platform.Argument(next);
    if (argument == "--any-font") {
      line.anyFont = true;
    } else if (argument == "--json") {
      line.json = true;
    } else if (argument == "--check") {
      line.check = true;
    } else {
      break;
    }
  }
  // Without an option "--" is kept, as the classic run takes its argument for a file name.
  if (line.ReadsEveryFont() && next <= count && platform.Argument(next) == "--") ++next;
  line.firstFile = next;
  // After options alone next is count + 1, so this gives 0.
  line.files = count - next + 1;
  return line;
}

}  // namespace fontskim::frontend
