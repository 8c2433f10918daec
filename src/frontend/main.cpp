#include "frontend/program.h"
#include "platform/posix_platform.h"

int main(int argc, char** argv) {
  // In static storage: the platform holds ReportOut's buffer, which the stack need not carry.
  static fontskim::platform::PosixPlatform platform(argc, argv);
  fontskim::frontend::RunFontskim(platform);
}
