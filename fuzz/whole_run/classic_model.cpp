/*
 * Checks what a classic run printed against the font bytes it was given, then sorts its console
 * output into an outcome. RunClassic builds a one-font input, runs it, passes the result through
 * CheckClassicReference and only then lets ClassicAnswer take it apart. CheckClassicReference
 * hands the report to FieldLineCheck, which reads the input at the offset each line prints,
 * formats the value again with Hex4, Fixed or std::to_string and compares the text. That shows the
 * line agrees with the bytes at its offset, not that the offset is the field's right place in the
 * font.
 */
#include "whole_run/classic_model.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "whole_run/check.h"
#include "whole_run/forms.h"
#include "whole_run/text.h"

namespace fontskim::fuzz {
namespace {

constexpr Channels kClassic = ChannelsOf(Form::kClassic);
constexpr std::string_view kLoadFailureText = "Can't load the font.  Error code: ";
// Held without the name that precedes it on the console, so users of this text match it as a
// line's ending after one space.
constexpr std::string_view kNotTrueType = "doesn't appear to contain a TrueType font.";

// Compared line by line and in this order with both the console's usage text and the start of the
// --help report, so a change of wording must be made here too.
constexpr std::array<std::string_view, 8> kUsageLines = {
    "   FONTSKIM requires a single argument giving the name of a file containing a",
    "TrueType font.",
    "   FONTSKIM displays the values of the fields in the font that specify",
    "attributes of the font, some of which are relevant to its classification by",
    "Windows (e.g. its weight, whether it is italic, whether it is proportional).",
    "   For each field, its offset from the beginning of the font file is also",
    "shown.",
    "   The output may be redirected to a file."};
constexpr std::array<std::string_view, 5> kHelpEnd = {
    "Usage: fontskim FILE", "       fontskim [--any-font] [--json] [--check] [--] FILE...",
    "  --any-font  report any TrueType, OpenType or web font, collection or folder",
    "  --json      write each font face as one line of JSON on standard output",
    "  --check     also say where style bits, weight, names and angle disagree"};

// The report's field lines against the input's own bytes: each line names a file offset, and
// the raw value it shows must be what lies there.
class FieldLineCheck {
 public:
  explicit FieldLineCheck(std::string_view bytes) : bytes_(bytes) {}

  // A family class line carries no offset of its own, so the last field line is kept for it.
  // previous is set after both checks, and lines without a bracket leave it alone.
  void CheckReport(std::string_view report) const {
    std::string_view previous;
    for (std::string_view line : Lines(report, kClassic.reportLineEnd)) {
      if (line.starts_with("[")) CheckField(line);
      if (line.starts_with("           Family class ")) CheckFamilyClass(line, previous);
      if (line.starts_with("[")) previous = line;
    }
  }

 private:
  static constexpr std::size_t kTextStart = 11;  // after "[XXXXXXXX] "

  // The length test comes first because it makes reading positions 9 and 10 valid. The eight
  // characters after the bracket are read as base 16: "[0000002C] " gives 44.
  static std::size_t OffsetOf(std::string_view line) {
    REQUIRE(line.size() > kTextStart && line[9] == ']' && line[10] == ' ');
    return std::stoul(std::string(line.substr(1, 8)), nullptr, 16);
  }
  // An offset past the end of the input fails the check here, before the read. The cast keeps
  // bytes from 0x80 up positive where char is signed.
  unsigned Byte(std::size_t at) const {
    REQUIRE(at < bytes_.size());
    return static_cast<unsigned char>(bytes_[at]);
  }
  // Font values are big-endian: bytes 01 90 give 0x0190, which is 400.
  unsigned U16(std::size_t at) const { return Byte(at) << 8 | Byte(at + 1); }
  std::uint32_t U32(std::size_t at) const {
    return std::uint32_t{U16(at)} << 16 | std::uint32_t{U16(at + 2)};
  }

  // The value must be followed by the line's end, a space or a carriage return, so an expected 400
  // does not accept 4000. Words after that space are not compared.
  static void Expect(std::string_view line, std::string_view label, const std::string& value) {
    const std::string_view text = line.substr(kTextStart);
    REQUIRE(text.starts_with(label));
    const std::string_view rest = text.substr(label.size());
    REQUIRE(rest.starts_with(value) && (rest.size() == value.size() || rest[value.size()] == ' ' ||
                                        rest[value.size()] == '\r'));
  }

  // The label picks how many bytes to read and how to format them. Fields that go through Expect
  // may have an explanation after the value; Panose, italicAngle and isFixedPitch must match to
  // the end of the line.
  void CheckField(std::string_view line) const {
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
      // Each number brings its own leading space, so bytes 2, 11, 6 begin the text " 2 11 6"
      // straight after "decimal".
      for (std::size_t k = 0; k < 10; ++k) digits += " " + std::to_string(Byte(at + k));
      REQUIRE(text == "'OS/2' table 'Panose': decimal" + digits);
    } else if (text.starts_with("'OS/2' table 'fsSelection'")) {
      Expect(line, "'OS/2' table 'fsSelection': hex ", Hex4(U16(at)));
    } else if (text.starts_with("'post' table 'italicAngle'")) {
      REQUIRE(text == "'post' table 'italicAngle': decimal " + Fixed(U32(at)));
    } else if (text.starts_with("'post' table 'isFixedPitch'")) {
      // The field is four bytes wide and any nonzero value counts as true, not just 1.
      REQUIRE(text ==
              std::string("'post' table 'isFixedPitch': ") + (U32(at) != 0 ? "true" : "false"));
    } else {
      // A new field line in the report fails here until it gets a branch above.
      CheckFailed("a field line of no known field", __FILE__, __LINE__);
    }
  }

  // The high byte of sFamilyClass is the class and the low byte the subclass: bytes 08 05 print as
  // 2053 on the field line, then as class 8 and subclass 5 here. The name in brackets is not
  // compared.
  void CheckFamilyClass(std::string_view line, std::string_view fieldLine) const {
    REQUIRE(fieldLine.substr(kTextStart).starts_with("'OS/2' table 'sFamilyClass'"));
    const std::size_t at = OffsetOf(fieldLine);
    const std::string_view text = line.substr(kTextStart);
    REQUIRE(text.starts_with("Family class " + std::to_string(Byte(at)) + " ("));
    REQUIRE(text.ends_with("), family subclass: " + std::to_string(Byte(at + 1))));
  }

  // A view, not a copy: the font's bytes must outlive the checker.
  std::string_view bytes_;
};

// The first console line after the banner decides the outcome: a load failure with its code, a
// failed TrueType check, or a run that got as far as reporting. In the last case no line means no
// failure, and a single line is kept as the failure.
ClassicRun ClassicAnswer(RunResult result) {
  ClassicRun run;
  const std::vector<std::string_view> lines = Lines(result.console, kClassic.consoleLineEnd);
  const std::size_t banner = kClassic.banner ? kBannerLines : 0;
  REQUIRE(lines.size() >= banner);
  const std::vector<std::string_view> after(lines.begin() + static_cast<std::ptrdiff_t>(banner),
                                            lines.end());
  if (!after.empty() && after[0].starts_with(kLoadFailureText)) {
    run.code = std::stoull(std::string(after[0].substr(kLoadFailureText.size())));
    if (after.size() > 1) run.message = std::string(after[1]);
    REQUIRE(after.size() <= 2);
  } else if (!after.empty() && after[0].ends_with(" " + std::string(kNotTrueType))) {
    run.message = std::string(kNotTrueType);
    REQUIRE(after.size() == 1);
  } else {
    run.reported = true;
    if (!after.empty()) run.failure = std::string(after[0]);
    REQUIRE(after.size() <= 1);
  }
  // Must stay after the parsing, since the lines are views into result.console; what run keeps
  // from them has been copied into strings.
  run.result = std::move(result);
  return run;
}

}  // namespace

// The 4 in the format is a minimum width, so exactly four digits come out only for values up to
// FFFF, as the 16-bit reads here give.
std::string Hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value);
  return text;
}

std::string Hex8(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%08llX", static_cast<unsigned long long>(value));
  return text;
}

// The raw bits are taken as signed and widened to 64 bits, so negating the lowest value cannot
// overflow. Adding 32768, half the divisor, rounds to the nearest ten-thousandth: FFF38000 is
// -819200, giving 125000 and "-12.5000". The sign is written separately, or values between -1 and
// 0 would lose it; FFFFFFFF gives "-0.0000".
std::string Fixed(std::uint32_t raw) {
  const std::int64_t value = static_cast<std::int32_t>(raw);
  const std::int64_t magnitude = value < 0 ? -value : value;
  const std::int64_t tenThousandths = (magnitude * 10000 + 32768) / 65536;
  char text[32];
  std::snprintf(text, sizeof text, "%s%lld.%04lld", value < 0 ? "-" : "",
                static_cast<long long>(tenThousandths / 10000),
                static_cast<long long>(tenThousandths % 10000));
  return text;
}

// The exact line count is tested before the comparison, which keeps std::equal within the lines.
// Banner lines are counted but their wording is not looked at.
bool IsUsage(std::string_view console, const Channels& channels) {
  const std::vector<std::string_view> lines = Lines(console, channels.consoleLineEnd);
  const std::size_t first = channels.banner ? kBannerLines : 0;
  if (lines.size() != first + kUsageLines.size() ||
      !EndsWithLineEnd(console, channels.consoleLineEnd)) {
    return false;
  }
  return std::equal(kUsageLines.begin(), kUsageLines.end(),
                    lines.begin() + static_cast<std::ptrdiff_t>(first));
}

void CheckClassicReference(const Input& in, const RunResult& run) {
  const std::string_view lineEnd = kClassic.reportLineEnd;
  REQUIRE(EndsWithLineEnd(run.report, lineEnd));
  CheckTerminalSafe(run.report, lineEnd, in.utf8);
  FieldLineCheck(in.font).CheckReport(run.report);
  if (in.Usage()) {
    REQUIRE(run.exitCode == 1);
    REQUIRE(run.report.empty());
    // An option with no FILE: the banner as its form has it.
    REQUIRE(IsUsage(run.console, ChannelsOf(ReadArguments({std::string(in.argument)}).form())));
  }
  if (in.Option()) {
    // --help and --version (docs/BEHAVIOUR.md): the answer on ReportOut, only the banner on the
    // Console.
    REQUIRE(run.exitCode == 0);
    REQUIRE(Lines(run.console, kClassic.consoleLineEnd).size() == kBannerLines);
    if (in.argument == "--version") {
      std::string_view report = run.report;
      // Each Take moves past the text it matched, so the final empty test rules out anything extra
      // after the licence line.
      REQUIRE(Take(report, "fontskim 1.02") && Take(report, lineEnd) &&
              Take(report, "Copyright (C) the fontskim developers. MIT licence.") &&
              Take(report, lineEnd) && report.empty());
    } else {
      // The eight usage lines, an empty one, and the five of the second form.
      const std::vector<std::string_view> lines = Lines(run.report, lineEnd);
      // Fixes the total at 14 lines, which makes the index and the step back from the end below
      // valid.
      REQUIRE(lines.size() == kUsageLines.size() + 1 + kHelpEnd.size());
      REQUIRE(std::equal(kUsageLines.begin(), kUsageLines.end(), lines.begin()));
      REQUIRE(lines[kUsageLines.size()].empty());
      REQUIRE(std::equal(kHelpEnd.begin(), kHelpEnd.end(), lines.end() - kHelpEnd.size()));
      REQUIRE(run.report.starts_with("   FONTSKIM requires a single argument"));
    }
    // The checks below expect a font report that opens with the file name, which these answers do
    // not have.
    return;
  }
  // Only a whole report ends with 0, and its last line is the pitch.
  if (run.exitCode == 0) {
    REQUIRE(run.report.find("'post' table 'isFixedPitch': ") != std::string::npos);
  }
  const std::string shown = ShownName(in.argument, in.utf8, true);
  if (!run.report.empty()) {
    std::string_view first = run.report;
    REQUIRE(Take(first, "File name:        ") && Take(first, shown) && Take(first, lineEnd));
  }
  for (std::string_view line : Lines(run.console, kClassic.consoleLineEnd)) {
    if (line.ends_with(" " + std::string(kNotTrueType))) {
      // With the ending already matched, the exact length leaves room for nothing but the shown
      // name and one space before the message.
      REQUIRE(line.size() == shown.size() + 1 + kNotTrueType.size() && line.starts_with(shown));
    }
  }
}

ClassicRun RunClassic(const Input& in, const std::string& bytes) {
  // As a reference run: only the locale is the input's.
  Input alone;
  alone.utf8 = in.utf8;
  alone.argument = "classic.ttf";
  alone.font = bytes;
  RunResult result =
      Run(alone, {std::string(alone.argument)}, {{std::string(alone.argument), bytes}}, true)
          .result;
  // Has to run before the next line, which moves the result away.
  CheckClassicReference(alone, result);
  return ClassicAnswer(std::move(result));
}

}  // namespace fontskim::fuzz
