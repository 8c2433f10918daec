#include "frontend/in_process.h"

#include "frontend/program.h"

namespace fontskim::frontend {

RunResult RunInProcess(platform::FakePlatform& platform) {
  int exitCode = -1;
  try {
    RunFontskim(platform);
  } catch (const platform::StopSignal& stop) {
    exitCode = stop.exitCode;
  }
  return {exitCode, platform.console(), platform.report()};
}

}  // namespace fontskim::frontend
