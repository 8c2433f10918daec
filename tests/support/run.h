// Whole runs of fontskim in-process: arguments and files in; both channels and the exit code out.
#pragma once

#include <string>
#include <vector>

#include "frontend/in_process.h"

namespace fontskim::testing {

// Runs fontskim with args on a fresh in-memory platform holding files (name, bytes).
inline frontend::RunResult RunFontskim(
    std::vector<std::string> args,
    const std::vector<std::pair<std::string, std::string>>& files = {},
    platform::FakeOptions options = {}) {
  options.arguments = std::move(args);
  platform::FakePlatform platform(std::move(options));
  for (const auto& [name, bytes] : files) platform.AddFile(name, bytes);
  return frontend::RunInProcess(platform);
}

// Runs fontskim on one font held under name.
inline frontend::RunResult RunFontskimOn(const std::string& font,
                                         platform::FakeOptions options = {},
                                         const std::string& name = "font.ttf") {
  return RunFontskim({name}, {{name, font}}, std::move(options));
}

}  // namespace fontskim::testing
