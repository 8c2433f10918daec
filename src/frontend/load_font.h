// Loading the named font, and the second TrueType check, with their Console messages.
#pragma once

#include <string_view>

#include "frontend/program.h"
#include "truetype/classification.h"

namespace fontskim::frontend {

// Opens the font named by the argument; answers its LoadStatus (0: the font is open).
LoadStatus LoadFont(Program& program);
// Shows a failed load's code and message, and ends the run.
int StopOnLoadFailure(platform::Platform& platform, LoadStatus status);

// True when "cmap" and "glyf" both lie in the file's first 332 bytes.
bool CheckTrueTypeTags(const Program& program);
// Shows the TrueType check's message, and ends the run.
int StopOnTrueTypeCheck(const Program& program);

}  // namespace fontskim::frontend
