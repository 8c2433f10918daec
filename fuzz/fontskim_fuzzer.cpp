// Runs the whole program in-process and checks what must hold for every input. The input
// chooses the argument (the file name the font is opened and shown by), the locale, how the font
// arrives and a fault of ReportOut, and holds the font:
//
//   byte 0     flags: bit 0 a UTF-8 locale; bit 1 the font arrives as a pipe; bit 2 ReportOut
//              is a terminal; bits 3-4 ReportOut's fault (below); bits 5-7 the fault's point P
//   bytes 1-2  the argument's length, big-endian
//   then       the argument's bytes, then the font's (the rest of the input)
//
// A header cut short reads its missing bytes as 0, and an argument length past the input's end
// takes what is there, leaving the font empty: every input is a run, none is thrown away.
//
// The faults, each value of P a case of its own:
//   0  no write fails; closing ReportOut answers kCloseErrors[P] (P = 0: it succeeds)
//   1  a write takes 0 bytes and reports no error: on a terminal, host write P * kWriteStride;
//      otherwise (the report reaches the host as one write) that write takes P * kRoomStride
//      bytes and the next one none
//   2  ReportOut takes 0 bytes (P < 4) or kMidRoom bytes (P >= 4), then its writes fail with
//      kWriteErrors[P % 4]
//   3  the host refuses request P % 3 for working memory (a pipe's spool comes first, then the
//      character map's counters and the glyph names' places, as far as the run asks)
//
// Every input first runs as the reference: the font a regular file, ReportOut buffered, nothing
// failing. An input that varies any of these runs once more, and that run must match the
// reference but for what its fault explains.
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontend/in_process.h"

namespace {

using fontskim::frontend::RunInProcess;
using fontskim::frontend::RunResult;
using fontskim::platform::FakeFile;
using fontskim::platform::FakeOptions;
using fontskim::platform::FakePlatform;

// The fuzzing build shrinks the heap, so that a font whose character map fills it costs
// milliseconds, not a second, and still reaches the refusals for want of room. The replay in
// the test suite keeps the program's own budget.
#ifdef FONTSKIM_FUZZ_HEAP_ALLOWANCE
constexpr std::uint64_t kAllowance = FONTSKIM_FUZZ_HEAP_ALLOWANCE;
#else
constexpr std::uint64_t kAllowance = fontskim::platform::kHeapAllowance;
#endif

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kBannerLines = 4;

enum class Fault { kNone, kZeroProgress, kFailingWrite, kRefusedBuffer };

constexpr std::array<int, 8> kCloseErrors = {0, EINTR, ENOSPC, EIO, EBADF, EDQUOT, EFBIG, EINVAL};
constexpr std::array<int, 4> kWriteErrors = {ENOSPC, EPIPE, EIO, EBADF};
// A report is some 80 writes on a terminal and 1,100 bytes or more: the points spread over it.
constexpr std::size_t kWriteStride = 9;
constexpr std::size_t kRoomStride = 96;
constexpr std::size_t kMidRoom = 700;
constexpr unsigned kBufferRequests = 3;

struct Input {
  bool utf8 = false;
  bool pipe = false;
  bool terminal = false;
  Fault fault = Fault::kNone;
  unsigned point = 0;
  std::string_view argument;
  std::string_view font;

  bool Varies() const { return pipe || terminal || fault != Fault::kNone || point != 0; }
  bool Usage() const { return argument == "/?" || argument == "?"; }
  // --help and --version (docs/BEHAVIOUR.md): an answer on ReportOut, no report.
  bool Option() const { return argument == "--help" || argument == "--version"; }
};

Input Parse(const std::uint8_t* data, std::size_t size) {
  auto byte = [&](std::size_t at) -> unsigned { return at < size ? data[at] : 0U; };
  const unsigned flags = byte(0);
  Input in;
  in.utf8 = (flags & 1U) != 0;
  in.pipe = (flags & 2U) != 0;
  in.terminal = (flags & 4U) != 0;
  in.fault = static_cast<Fault>(flags >> 3 & 3U);
  in.point = flags >> 5;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t start = size < 3 ? size : 3;
  in.argument = bytes.substr(start, byte(1) << 8 | byte(2));
  in.font = bytes.substr(start + in.argument.size());
  return in;
}

// One mapping for every run, reset before each, so that no run inherits another's state.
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
  return text.empty() || text.ends_with(kLineEnd);
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t end = text.find(kLineEnd); end != std::string_view::npos;
       end = text.find(kLineEnd)) {
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + kLineEnd.size());
  }
  return lines;
}

// The length of the well-formed UTF-8 sequence (Unicode's table of well-formed byte sequences)
// that starts at text[at], or 0 when none does.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t k) -> unsigned {
    return at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : 0x100U;
  };
  auto within = [](unsigned value, unsigned low, unsigned high) {
    return value >= low && value <= high;
  };
  const unsigned lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned low = 0x80;  // the second byte's range
  unsigned high = 0xBF;
  if (within(lead, 0xC2, 0xDF)) {
    length = 2;
  } else if (within(lead, 0xE0, 0xEF)) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong below U+0800
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (within(lead, 0xF0, 0xF4)) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong below U+10000
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  if (!within(byte(1), low, high)) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (!within(byte(k), 0x80, 0xBF)) return 0;
  }
  return length;
}

std::uint32_t Decode(std::string_view text, std::size_t at, std::size_t length) {
  constexpr std::array<unsigned, 5> kLeadBits = {0, 0x7F, 0x1F, 0x0F, 0x07};
  std::uint32_t c = static_cast<unsigned char>(text[at]) & kLeadBits[length];
  for (std::size_t k = 1; k < length; ++k) {
    c = c << 6 | (static_cast<unsigned char>(text[at + k]) & 0x3FU);
  }
  return c;
}

bool IsControl(std::uint32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Nothing that could drive a terminal: no C0 control but CR LF together, no DEL, no C1 control;
// in a UTF-8 locale only well-formed UTF-8.
void CheckTerminalSafe(std::string_view text, bool utf8) {
  for (std::size_t at = 0; at < text.size();) {
    if (text.substr(at).starts_with(kLineEnd)) {
      at += kLineEnd.size();
      continue;
    }
    const std::size_t length = utf8 ? SequenceLength(text, at) : 1;
    REQUIRE(length != 0);
    const std::uint32_t c = utf8 ? Decode(text, at, length) : static_cast<unsigned char>(text[at]);
    REQUIRE(!IsControl(c));
    at += length;
  }
}

// The shown file name (docs/BEHAVIOUR.md): read from the left, each well-formed sequence (UTF-8
// locale) or byte (any other) one character, each byte that starts no sequence a "?", controls
// "?", a-z upper-cased, at most 255 characters.
std::string ShownName(std::string_view name, bool utf8) {
  std::string shown;
  std::size_t at = 0;
  for (std::size_t characters = 0; at < name.size() && characters < 255; ++characters) {
    const std::size_t length = utf8 ? SequenceLength(name, at) : 1;
    if (length == 0) {
      shown += '?';
      ++at;
      continue;
    }
    const std::uint32_t c = utf8 ? Decode(name, at, length) : static_cast<unsigned char>(name[at]);
    if (IsControl(c)) {
      shown += '?';
    } else if (c >= 'a' && c <= 'z') {
      shown += static_cast<char>(c - 'a' + 'A');
    } else {
      shown += name.substr(at, length);
    }
    at += length;
  }
  return shown;
}

// The number of the console's load-failure line, if it has one.
std::optional<unsigned long> LoadFailure(std::string_view console) {
  constexpr std::string_view kLoadFailure = "Can't load the font.  Error code: ";
  for (std::string_view line : Lines(console)) {
    if (line.starts_with(kLoadFailure)) {
      return std::stoul(std::string(line.substr(kLoadFailure.size())));
    }
  }
  return std::nullopt;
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

// How ReportOut's fault must show: the I/O error number and its message line, if any. Number 0:
// nothing is said (the reader went away, or the close was only interrupted).
struct WriteFailure {
  unsigned number = 0;
  std::string_view message;
};

WriteFailure FailureOf(int hostError) {
  constexpr std::string_view kDiskFull = "Disk write error (the disk is full).";
  switch (hostError) {
    case 0:
    case EINTR:
    case EPIPE:
      return {};
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return {101, kDiskFull};
    case EBADF:
      return {6, "Invalid file handle."};
    case EIO:
      return {154, {}};
    default:
      return {162, {}};
  }
}

WriteFailure ExpectedFailure(const Input& in) {
  switch (in.fault) {
    case Fault::kNone:
      return FailureOf(kCloseErrors[in.point]);
    case Fault::kZeroProgress:
      return FailureOf(ENOSPC);  // as a full disk
    case Fault::kFailingWrite:
      return FailureOf(kWriteErrors[in.point % kWriteErrors.size()]);
    case Fault::kRefusedBuffer:
      break;
  }
  return {};
}

// The bytes ReportOut takes before the fault, where the fault is set by room.
std::optional<std::size_t> RoomOf(const Input& in) {
  if (in.fault == Fault::kZeroProgress && (in.point == 0 || !in.terminal)) {
    return in.point * kRoomStride;
  }
  if (in.fault == Fault::kFailingWrite) return in.point < 4 ? 0 : kMidRoom;
  return std::nullopt;
}

FakeOptions Options(const Input& in, bool reference) {
  FakeOptions options;
  options.arguments = {std::string(in.argument)};
  options.localeIsUtf8 = in.utf8;
  options.heap = &FreshHeap();
  if (reference) return options;
  options.reportIsTerminal = in.terminal;
  switch (in.fault) {
    case Fault::kNone:
      options.reportCloseError = kCloseErrors[in.point];
      break;
    case Fault::kZeroProgress:
      if (in.terminal || in.point == 0) {
        options.zeroProgressWrite = in.point * kWriteStride;
      } else {
        options.reportRoom = *RoomOf(in);  // then a write that takes nothing, with no error
      }
      break;
    case Fault::kFailingWrite:
      options.reportRoom = *RoomOf(in);
      options.reportWriteError = kWriteErrors[in.point % kWriteErrors.size()];
      break;
    case Fault::kRefusedBuffer:
      options.refusedBuffer = in.point % kBufferRequests;
      break;
  }
  return options;
}

struct Outcome {
  RunResult result;
  std::size_t reportWrites;
};

// Runs the program once, checking what holds for every run whatever its fault.
Outcome Run(const Input& in, bool reference) {
  FakePlatform platform(Options(in, reference));
  FakeFile file;
  file.bytes = std::string(in.font);
  file.stream = in.pipe && !reference;
  // Opened by the argument's bytes as typed (docs/BEHAVIOUR.md, Opening the file).
  platform.AddFile(std::string(in.argument), std::move(file));

  RunResult result = RunInProcess(platform);

  REQUIRE(result.exitCode == 0 || result.exitCode == 1);
  REQUIRE(platform.openFiles() == 0);
  REQUIRE(platform.unflushedReport().empty());
  REQUIRE(platform.bufferBytes() == 0);
  REQUIRE(EndsWithLineEnd(result.console));
  CheckTerminalSafe(result.console, in.utf8);
  // A failed load frees everything it obtained. The file always opens, so no I/O error.
  if (const auto failure = LoadFailure(result.console)) {
    REQUIRE(*failure >= 10000);
    REQUIRE(platform.heap().LargestBlock() == kAllowance);
    REQUIRE(result.report.empty());
  }
  return {std::move(result), platform.reportWrites()};
}

// The reference run: ReportOut whole, so every line is checked.
void CheckReference(const Input& in, const RunResult& run) {
  REQUIRE(EndsWithLineEnd(run.report));
  CheckTerminalSafe(run.report, in.utf8);
  FieldLineCheck(reinterpret_cast<const std::uint8_t*>(in.font.data()), in.font.size())
      .CheckReport(run.report);
  if (in.Usage()) {
    REQUIRE(run.exitCode == 1);
    REQUIRE(run.report.empty());
  }
  if (in.Option()) {
    // --help and --version (docs/BEHAVIOUR.md): the answer on ReportOut, only the banner on the
    // Console.
    REQUIRE(run.exitCode == 0);
    REQUIRE(Lines(run.console).size() == kBannerLines);
    if (in.argument == "--version") {
      REQUIRE(run.report ==
              "fontskim 1.02\r\nCopyright (C) the fontskim developers. MIT licence.\r\n");
    } else {
      REQUIRE(Lines(run.report).size() == 13);
      REQUIRE(run.report.starts_with("   FONTSKIM requires a single argument"));
    }
    return;
  }
  // Only a whole report ends with 0, and its last line is the pitch.
  if (run.exitCode == 0) {
    REQUIRE(run.report.find("'post' table 'isFixedPitch': ") != std::string::npos);
  }
  const std::string shown = ShownName(in.argument, in.utf8);
  if (!run.report.empty()) {
    REQUIRE(run.report.starts_with("File name:        " + shown + std::string(kLineEnd)));
  }
  constexpr std::string_view kNotTrueType = " doesn't appear to contain a TrueType font.";
  for (std::string_view line : Lines(run.console)) {
    if (line.ends_with(kNotTrueType)) REQUIRE(line == shown + std::string(kNotTrueType));
  }
}

std::string Banner(const RunResult& run) {
  std::string banner;
  const std::vector<std::string_view> lines = Lines(run.console);
  for (std::size_t k = 0; k < kBannerLines && k < lines.size(); ++k) {
    banner += std::string(lines[k]) + std::string(kLineEnd);
  }
  return banner;
}

// A refused buffer ends the load with its own failure, or was never asked for.
void CheckRefusal(const Input& in, const RunResult& reference, const RunResult& run) {
  const bool refused = run.console != reference.console;
  // Every run that opens a pipe asks for its spool first.
  if (in.pipe && in.point % kBufferRequests == 0 && !in.Usage() && !in.Option()) {
    REQUIRE(refused);
  }
  if (!refused) {
    REQUIRE(run.report == reference.report && run.exitCode == reference.exitCode);
    return;
  }
  const auto failure = LoadFailure(run.console);
  REQUIRE(failure.has_value());
  const std::string message = *failure == 10002 ? "The file is too large for FONTSKIM to process."
                                                : "Not enough memory for internal tables.";
  REQUIRE(*failure == 10002 || *failure == 10012 || *failure == 10013);
  if (in.pipe && in.point % kBufferRequests == 0) REQUIRE(*failure == 10002);
  REQUIRE(run.exitCode == 1);
  REQUIRE(run.console == Banner(reference) +
                             "Can't load the font.  Error code: " + std::to_string(*failure) +
                             std::string(kLineEnd) + message + std::string(kLineEnd));
}

// The run with the input's variations against the reference: a pipe and a terminal change
// nothing; a fault cuts the report and adds the line of a failed write (docs/BEHAVIOUR.md, Failed
// writes), or changes nothing when it never comes.
void CheckAgainstReference(const Input& in, const RunResult& reference, const Outcome& outcome) {
  const RunResult& run = outcome.result;
  REQUIRE(reference.report.starts_with(run.report));
  if (in.fault == Fault::kRefusedBuffer) {
    CheckRefusal(in, reference, run);
    return;
  }
  const WriteFailure expected = ExpectedFailure(in);
  // A close fails only a run that wrote anything; a write fault shows as a report cut short.
  const bool fired = in.fault == Fault::kNone
                         ? kCloseErrors[in.point] != 0 && kCloseErrors[in.point] != EINTR &&
                               !reference.report.empty()
                         : run.report.size() < reference.report.size();
  if (in.fault == Fault::kNone) REQUIRE(run.report == reference.report);
  if (const auto room = RoomOf(in)) REQUIRE(fired == (reference.report.size() > *room));
  // A write that took nothing is not tried again.
  if (in.fault == Fault::kZeroProgress && in.terminal) {
    REQUIRE(fired == (outcome.reportWrites > in.point * kWriteStride));
    if (fired) REQUIRE(outcome.reportWrites == in.point * kWriteStride + 1);
  }
  if (!fired || expected.number == 0) {
    // Nothing failed, or the reader went away: nothing said, and the exit code as it was.
    REQUIRE(run.console == reference.console);
    REQUIRE(run.exitCode == reference.exitCode);
    if (!fired) REQUIRE(run.report == reference.report);
    return;
  }
  std::string lines = "Can't write the report.  Error code: " + std::to_string(expected.number) +
                      std::string(kLineEnd);
  if (!expected.message.empty()) lines += std::string(expected.message) + std::string(kLineEnd);
  REQUIRE(run.exitCode == 1);
  REQUIRE(run.console == reference.console + lines);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Input in = Parse(data, size);
  const RunResult reference = Run(in, true).result;
  CheckReference(in, reference);
  if (in.Varies()) CheckAgainstReference(in, reference, Run(in, false));
  return 0;
}
