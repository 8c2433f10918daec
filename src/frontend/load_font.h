// Loading the named font, and the second TrueType check, with their Console messages.
#pragma once

#include <string_view>

#include "frontend/program.h"
#include "platform/short_string.h"

namespace fontskim::frontend {

// Returns only when the font is open; otherwise shows the status and stops with exit code 1.
void LoadFont(Program& program);
bool IoErrorMessage(std::uint16_t number, ShortString& text);
// The message line of a font-loading status (10000 and above); empty when it has none.
std::string_view LoadFailureMessage(LoadStatus status);
// Returns only when "cmap" and "glyf" both lie in the file's first 332 bytes.
void CheckTrueTypeTags(Program& program);

}  // namespace fontskim::frontend
