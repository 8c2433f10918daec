#include "frontend/in_process.h"

#include <memory>

#include "frontend/program.h"

namespace fontskim::frontend {

RunResult RunInProcess(platform::FakePlatform& platform) {
  // A fresh state for every run, as the real run's one instance.
  const auto program = std::make_unique<Program>(platform);
  const int exitCode = RunFontskim(*program);
  return {exitCode, platform.console(), platform.report()};
}

}  // namespace fontskim::frontend
