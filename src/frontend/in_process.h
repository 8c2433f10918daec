// The whole program run in-process on the in-memory platform, for tests, fuzz targets and
// benchmarks; the shipped binary does not link it.
#pragma once

#include <string>

#include "platform/fake/fake_platform.h"

namespace fontskim::frontend {

struct RunResult {
  int exitCode;
  std::string console;  // standard error
  std::string report;   // standard output
};

// Runs fontskim once on the platform.
RunResult RunInProcess(platform::FakePlatform& platform);

}  // namespace fontskim::frontend
