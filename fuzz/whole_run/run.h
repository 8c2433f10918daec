// One whole run of the program in-process on the fake platform, as the input sets it up, and
// what holds for every run whatever its fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/in_process.h"
#include "whole_run/input.h"

namespace fontskim::fuzz {

// The fuzzing build shrinks the heap, so that a font whose character map fills it costs
// milliseconds, not a second, and still reaches the refusals for want of room. The replay in
// the test suite keeps the program's own budget.
#ifdef FONTSKIM_FUZZ_HEAP_ALLOWANCE
inline constexpr std::uint64_t kAllowance = FONTSKIM_FUZZ_HEAP_ALLOWANCE;
#else
inline constexpr std::uint64_t kAllowance = platform::kMemoryAllowance;
#endif

using frontend::RunResult;

struct Outcome {
  RunResult result;
  std::size_t reportWrites;
};

// Runs the program once with these arguments over these files: the reference with the fonts as
// regular files, ReportOut buffered and nothing failing; otherwise as the input varies them.
// Checks what holds for every run: exit code 0 or 1, the files closed, ReportOut flushed, all
// working memory given back, the Console terminal-safe with its lines ended; in the classic run
// a failed load gives every heap block back and writes no report, in the others every block is
// back by the end.
Outcome Run(const Input& in, const std::vector<std::string>& arguments, const FileSystem& files,
            bool reference);

// The number of the Console's load-failure line, if it has one.
std::optional<unsigned long> LoadFailure(std::string_view console, std::string_view lineEnd);

}  // namespace fontskim::fuzz
