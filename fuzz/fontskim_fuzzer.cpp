// Runs the whole program in-process on the fuzzer's bytes as the one font file, and checks what
// must hold for every input: the run ends through its stop with code 0 or 1, the file is closed,
// a failed load gives every heap block back, and both channels end their lines.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/fake_platform.h"

namespace {

constexpr std::string_view kFontName = "font.ttf";

// Aborts, so that the fuzzer keeps the input, naming the check that failed.
void Check(bool condition, const char* what, int line) {
  if (condition) return;
  std::fprintf(stderr, "check failed at line %d: %s\n", line, what);
  std::abort();
}
#define REQUIRE(condition) Check((condition), #condition, __LINE__)

bool EndsWithLineEnd(std::string_view text) {
  return text.empty() || text.ends_with("\r\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fontskim::platform;
  FakeOptions options;
  options.arguments = {std::string(kFontName)};
  FakePlatform platform(options);
  platform.AddFile(std::string(kFontName), std::string(reinterpret_cast<const char*>(data), size));

  const RunResult result = RunInProcess(platform);

  REQUIRE(result.exitCode == 0 || result.exitCode == 1);
  REQUIRE(platform.openFiles() == 0);
  REQUIRE(platform.unflushedReport().empty());
  REQUIRE(EndsWithLineEnd(result.console));
  REQUIRE(EndsWithLineEnd(result.report));
  // A failed load frees everything it obtained.
  if (result.console.find("Can't load the font.") != std::string::npos) {
    REQUIRE(platform.heap().LargestBlock() == kHeapAllowance);
    REQUIRE(result.report.empty());
  }
  // Only a whole report ends with 0, and its last line is the pitch.
  if (result.exitCode == 0) {
    REQUIRE(result.report.find("'post' table 'isFixedPitch': ") != std::string::npos);
  }
  return 0;
}
