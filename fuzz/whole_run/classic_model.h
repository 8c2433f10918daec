// The model of the classic run (`fontskim FILE`): what its reference run must show for the
// input's bytes and argument, and what a classic run answers, for the modes that compare with it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "whole_run/forms.h"
#include "whole_run/input.h"
#include "whole_run/run.h"

namespace fontskim::fuzz {

// The report's number formats: 4 and 8 upper-case hex digits, a 16.16 value to 4 decimals.
std::string Hex4(unsigned value);
std::string Hex8(std::uint64_t value);
std::string Fixed(std::uint32_t raw);

// The Console of a run that shows the usage text: the banner, where the form has one, and the
// eight lines.
bool IsUsage(std::string_view console, const Channels& channels);

// The reference run of the classic mode, whose report is whole: its lines ended and
// terminal-safe, each field line's raw value the input's bytes at the offset it names; exit code
// 0 only for a whole report; the usage text, --help and --version as they must be; the first
// line and the TrueType-check message showing the argument as the shown file name makes it.
void CheckClassicReference(const Input& in, const RunResult& run);

// What the classic run answers for a FILE's bytes, run as "fontskim FILE".
struct ClassicRun {
  RunResult result;
  std::uint64_t code = 0;
  std::optional<std::string> message;
  bool reported = false;               // its load and its TrueType check passed
  std::optional<std::string> failure;  // then: where its report stopped
};

// Runs the bytes alone in the classic run, with every check of a classic reference.
ClassicRun RunClassic(const Input& in, const std::string& bytes);

}  // namespace fontskim::fuzz
