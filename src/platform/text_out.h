// Lines on the two channels: text written at its own length, closed by CR LF.
#pragma once

#include <initializer_list>
#include <string_view>

#include "platform/platform.h"

namespace fontskim::platform {

inline constexpr std::string_view kLineEnd = "\r\n";

// Writes the parts and the line end in one write, so that an unbuffered Console shows whole
// lines. Parts beyond the buffer are cut; no line of the program comes near it.
void ConsoleLine(Platform& platform, std::initializer_list<std::string_view> parts);

}  // namespace fontskim::platform
