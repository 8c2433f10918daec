// Runs the whole program in-process on the fuzzer's bytes as the one font file, and checks what
// must hold for every input: the run ends through its stop with code 0 or 1, the file is closed,
// a failed load gives every heap block back, and both channels end their lines.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "frontend/in_process.h"

namespace {

constexpr std::string_view kFontName = "font.ttf";

// The fuzzing build shrinks the heap, so that a font whose character map fills it costs
// milliseconds, not a second, and still reaches the refusals for want of room. The replay in
// the test suite keeps the program's own budget.
#ifdef FONTSKIM_FUZZ_HEAP_ALLOWANCE
constexpr std::uint64_t kAllowance = FONTSKIM_FUZZ_HEAP_ALLOWANCE;
#else
constexpr std::uint64_t kAllowance = fontskim::platform::kHeapAllowance;
#endif

// One mapping for every input, reset before each, so that no input inherits another's state.
fontskim::platform::ArenaHeap& FreshHeap() {
  static fontskim::platform::ArenaHeap heap(kAllowance);
  heap.Reset(kAllowance);
  return heap;
}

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

// The report's field lines against the input's own bytes: each line names a file offset, and
// the raw value it shows must be what lies there.
class FieldLineCheck {
 public:
  FieldLineCheck(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  void CheckReport(std::string_view report) const {
    std::size_t lineStart = 0;
    std::string_view previous;
    while (lineStart < report.size()) {
      const std::size_t end = report.find("\r\n", lineStart);
      REQUIRE(end != std::string_view::npos);
      const std::string_view line = report.substr(lineStart, end - lineStart);
      if (line.starts_with("[")) CheckField(line, previous);
      if (line.starts_with("           Family class ")) CheckFamilyClass(line, previous);
      if (line.starts_with("[")) previous = line;
      lineStart = end + 2;
    }
  }

 private:
  static constexpr std::size_t kTextStart = 11;  // after "[XXXXXXXX] "

  std::size_t OffsetOf(std::string_view line) const {
    REQUIRE(line.size() > kTextStart && line[9] == ']' && line[10] == ' ');
    return std::stoul(std::string(line.substr(1, 8)), nullptr, 16);
  }
  unsigned Byte(std::size_t at) const {
    REQUIRE(at < size_);
    return data_[at];
  }
  unsigned U16(std::size_t at) const { return Byte(at) << 8 | Byte(at + 1); }
  std::uint32_t U32(std::size_t at) const {
    return std::uint32_t{U16(at)} << 16 | std::uint32_t{U16(at + 2)};
  }

  static std::string Hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
  }
  static std::string Fixed(std::uint32_t raw) {
    const std::int64_t value = static_cast<std::int32_t>(raw);
    const std::int64_t magnitude = value < 0 ? -value : value;
    const std::int64_t tenThousandths = (magnitude * 10000 + 32768) / 65536;
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld.%04lld", value < 0 ? "-" : "",
                  static_cast<long long>(tenThousandths / 10000),
                  static_cast<long long>(tenThousandths % 10000));
    return text;
  }

  static void Expect(std::string_view line, std::string_view label, const std::string& value) {
    const std::string_view text = line.substr(kTextStart);
    REQUIRE(text.starts_with(label));
    const std::string_view rest = text.substr(label.size());
    REQUIRE(rest.starts_with(value) && (rest.size() == value.size() || rest[value.size()] == ' ' ||
                                        rest[value.size()] == '\r'));
  }

  void CheckField(std::string_view line, std::string_view) const {
    const std::size_t at = OffsetOf(line);
    const std::string_view text = line.substr(kTextStart);
    if (text.starts_with("'head' table 'macStyle'")) {
      Expect(line, "'head' table 'macStyle': hex ", Hex4(U16(at)));
    } else if (text.starts_with("'OS/2' table 'usWeightClass'")) {
      Expect(line, "'OS/2' table 'usWeightClass': decimal ", std::to_string(U16(at)));
    } else if (text.starts_with("'OS/2' table 'usWidthClass'")) {
      Expect(line, "'OS/2' table 'usWidthClass': decimal ", std::to_string(U16(at)));
    } else if (text.starts_with("'OS/2' table 'sFamilyClass'")) {
      Expect(line, "'OS/2' table 'sFamilyClass': decimal ", std::to_string(U16(at)));
    } else if (text.starts_with("'OS/2' table 'Panose'")) {
      std::string digits;
      for (std::size_t k = 0; k < 10; ++k) digits += " " + std::to_string(Byte(at + k));
      REQUIRE(text == "'OS/2' table 'Panose': decimal" + digits);
    } else if (text.starts_with("'OS/2' table 'fsSelection'")) {
      Expect(line, "'OS/2' table 'fsSelection': hex ", Hex4(U16(at)));
    } else if (text.starts_with("'post' table 'italicAngle'")) {
      REQUIRE(text == "'post' table 'italicAngle': decimal " + Fixed(U32(at)));
    } else if (text.starts_with("'post' table 'isFixedPitch'")) {
      REQUIRE(text ==
              std::string("'post' table 'isFixedPitch': ") + (U32(at) != 0 ? "true" : "false"));
    } else {
      REQUIRE(false);  // a field line of no known field
    }
  }

  void CheckFamilyClass(std::string_view line, std::string_view fieldLine) const {
    REQUIRE(fieldLine.substr(kTextStart).starts_with("'OS/2' table 'sFamilyClass'"));
    const std::size_t at = OffsetOf(fieldLine);
    const std::string_view text = line.substr(kTextStart);
    REQUIRE(text.starts_with("Family class " + std::to_string(Byte(at)) + " ("));
    REQUIRE(text.ends_with("), family subclass: " + std::to_string(Byte(at + 1))));
  }

  const std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fontskim::platform;
  using fontskim::frontend::RunInProcess;
  using fontskim::frontend::RunResult;
  FakeOptions options;
  options.arguments = {std::string(kFontName)};
  options.heap = &FreshHeap();
  FakePlatform platform(std::move(options));
  platform.AddFile(std::string(kFontName), std::string(reinterpret_cast<const char*>(data), size));

  const RunResult result = RunInProcess(platform);

  REQUIRE(result.exitCode == 0 || result.exitCode == 1);
  REQUIRE(platform.openFiles() == 0);
  REQUIRE(platform.unflushedReport().empty());
  REQUIRE(EndsWithLineEnd(result.console));
  REQUIRE(EndsWithLineEnd(result.report));
  // A failed load frees everything it obtained.
  if (result.console.find("Can't load the font.") != std::string::npos) {
    REQUIRE(platform.heap().LargestBlock() == kAllowance);
    REQUIRE(result.report.empty());
  }
  FieldLineCheck(data, size).CheckReport(result.report);
  // Only a whole report ends with 0, and its last line is the pitch; "--help" and "--version"
  // also end with 0, with no report.
  if (result.exitCode == 0 && kFontName != "--help" && kFontName != "--version") {
    REQUIRE(result.report.find("'post' table 'isFixedPitch': ") != std::string::npos);
  }
  return 0;
}
