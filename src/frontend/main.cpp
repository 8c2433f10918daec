#include "frontend/program.h"
#include "platform/posix_platform.h"

int main(int argc, char** argv) {
  // In static storage: the platform's buffers and the run's state need not be carried on the
  // stack.
  static fontskim::platform::PosixPlatform platform(argc, argv);
  static fontskim::frontend::Program program(platform);
  platform.Exit(fontskim::frontend::RunFontskim(program));
}
