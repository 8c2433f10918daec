// The program's own texts: the banner, the usage text, and the answers of --help and --version.
#pragma once

#include <span>
#include <string_view>

#include "platform/platform.h"

namespace fontskim::frontend {

void WriteBanner(platform::Platform& platform);
// Shows the usage text on the Console, and ends the run.
int ShowUsage(platform::Platform& platform);

// The lines --help and --version answer.
std::span<const std::string_view> HelpLines();
std::span<const std::string_view> VersionLines();

}  // namespace fontskim::frontend
