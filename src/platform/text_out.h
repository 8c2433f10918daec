// Lines on the Console: text written at its own length, closed by the run's line end.
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>

#include "platform/platform.h"

namespace fontskim::platform {

// Writes the parts and the line end in one write, so that an unbuffered Console shows whole
// lines. There is room for the longest file name shown and a message after it.
void ConsoleLine(Platform& platform, std::span<const std::string_view> parts);
inline void ConsoleLine(Platform& platform, std::initializer_list<std::string_view> parts) {
  ConsoleLine(platform, std::span(parts.begin(), parts.size()));
}

}  // namespace fontskim::platform
