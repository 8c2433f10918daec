// The command line: the classic one argument, or the options that read every font and their
// FILEs.
#pragma once

#include "platform/platform.h"

namespace fontskim::frontend {

struct CommandLine {
  bool anyFont = false;  // --any-font
  bool json = false;     // --json
  bool check = false;    // --check
  int firstFile = 1;     // the argument number of the first FILE
  int files = 0;

  // Any option opens every font, its FILEs read in turn; without one the classic rules hold.
  bool ReadsEveryFont() const { return anyFont || json || check; }
};

// The leading arguments that are exactly "--any-font", "--json" or "--check" are options (a repeat
// changes nothing), one "--" right after them is dropped, and every later argument is a FILE.
CommandLine ReadCommandLine(platform::Platform& platform);

}  // namespace fontskim::frontend
