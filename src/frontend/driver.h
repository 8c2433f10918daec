// The banner, the one-argument rule and the usage text.
#pragma once

#include "frontend/program.h"

namespace fontskim::frontend {

void WriteBanner(platform::Platform& platform);
// Returns only when there is exactly one argument other than "/?" and "?".
void CheckArguments(FrontEnd& frontEnd, platform::Platform& platform);
[[noreturn]] void ShowUsage(platform::Platform& platform);

}  // namespace fontskim::frontend
