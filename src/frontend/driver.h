// The banner, the one-argument rule and the usage text.
#pragma once

#include "frontend/program.h"

namespace fontskim::frontend {

void WriteBanner(platform::Platform& platform);
// True when there is exactly one argument other than "/?" and "?"; it then becomes the name the
// file is opened by and the name shown.
bool CheckArguments(FrontEnd& frontEnd, platform::Platform& platform);
// Shows the usage text on the Console, and ends the run.
int ShowUsage(platform::Platform& platform);

}  // namespace fontskim::frontend
