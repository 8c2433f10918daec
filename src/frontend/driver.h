// The run's order: the options and FILEs, or the classic one argument and its report.
#pragma once

#include "frontend/program.h"

namespace fontskim::frontend {

// True when there is exactly one argument other than "/?" and "?"; it then becomes the name the
// file is opened by and the name shown.
bool CheckArguments(FrontEnd& frontEnd, platform::Platform& platform);

}  // namespace fontskim::frontend
