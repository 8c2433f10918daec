#include "frontend/program.h"
#include "platform/posix_platform.h"

int main(int argc, char** argv) {
  fontskim::platform::PosixPlatform platform(argc, argv);
  fontskim::frontend::RunFontskim(platform);
}
