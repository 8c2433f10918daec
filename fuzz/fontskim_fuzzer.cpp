// Runs the whole program in-process and checks what must hold for every input. The input
// chooses the mode (the classic one argument, or the options that read every font and up to
// three FILEs), the locale, how the fonts arrive and a fault of ReportOut, and holds the fonts:
//
//   byte 0     flags: bit 0 a UTF-8 locale; bit 1 the fonts arrive as pipes; bit 2 ReportOut
//              is a terminal; bits 3-4 ReportOut's fault (below); bits 5-7 the fault's point P
//   bytes 1-2  big-endian: bits 15-14 the mode (0 the classic run, 1 --any-font, 2 --json,
//              3 both), bits 13-0 the argument's length (bits 9-0 in the other modes, where
//              every face's Console lines repeat the name)
//   classic    then the argument's bytes, then the font's (the rest of the input)
//   the others bytes 3-14, the FILEs (below), then the argument's bytes, then the fonts'
//
// The FILEs of the modes that read every font:
//   byte 3     bits 0-1 the FILE count (0-3); bits 2-3 the FILE wrapped into a collection (0:
//              none); bits 4-5 the wrapper's face count (0-3); bit 6 a "--" before the FILEs;
//              bit 7 the wrapper stores numFonts 0xFFFFFFFF, not its face count
//   byte 4     bits 0-2 FILE 1, 2, 3 left out of the file system; bit 3 --json before
//              --any-font; bit 4 each option twice
//   bytes 5-8  the lengths of FILE 1's and FILE 2's bytes, big-endian; the last FILE takes
//              the rest
//   bytes 9-14 the wrapper's three face offsets, big-endian, from the start of the bytes it wraps
// The argument holds the FILEs' names, split at NUL bytes (the last takes the rest); a FILE
// with no name of its own is fontN.ttf. The wrapper puts a 'ttcf' header before the FILE's
// bytes and moves the offsets of their table directory by the header's size, so that a face
// offset of 0 is the font as it was.
//
// A header cut short reads its missing bytes as 0, and a length past the input's end takes what
// is there: every input is a run, none is thrown away.
//
// The faults, each value of P a case of its own:
//   0  no write fails; closing ReportOut answers kCloseErrors[P] (P = 0: it succeeds)
//   1  a write takes 0 bytes and reports no error: on a terminal, host write P * kWriteStride;
//      otherwise that write takes P * kRoomStride bytes and the next one none
//   2  ReportOut takes 0 bytes (P < 4) or kMidRoom bytes (P >= 4), then its writes fail with
//      kWriteErrors[P % 4]
//   3  the host refuses request P % 3 for working memory (a pipe's spool comes first, then the
//      character map's buffers and the glyph names' places, as far as the run asks)
//
// Every input first runs as the reference: the fonts regular files, ReportOut buffered, nothing
// failing. An input that varies any of these runs once more, and that run must match the
// reference but for what its fault explains. In the modes that read every font the same FILEs
// also run as text and as JSON, and each FILE's bytes alone in the classic run, and the three
// must tell the same.
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "frontend/in_process.h"

// The fuzzer is led by the program's branches, not by the checks' own byte loops, which would
// also cost most of each run if they were traced.
#if defined(__clang__)
#define UNTRACED __attribute__((no_sanitize("coverage")))
#else
#define UNTRACED
#endif

namespace {

using fontskim::frontend::RunInProcess;
using fontskim::frontend::RunResult;
using fontskim::platform::FakeFile;
using fontskim::platform::FakeOptions;
using fontskim::platform::FakePlatform;

// The fuzzing build shrinks the memory allowance, so that small inputs still reach the refusals
// for want of room. The replay in the test suite keeps the program's own budget.
#ifdef FONTSKIM_FUZZ_HEAP_ALLOWANCE
constexpr std::uint64_t kAllowance = FONTSKIM_FUZZ_HEAP_ALLOWANCE;
#else
constexpr std::uint64_t kAllowance = fontskim::platform::kMemoryAllowance;
#endif

constexpr std::string_view kLineEnd = "\r\n";
// The modes that read every font end their lines with LF alone, on both channels.
constexpr std::string_view kEveryFontLineEnd = "\n";
constexpr std::size_t kBannerLines = 4;

enum class Fault { kNone, kZeroProgress, kFailingWrite, kRefusedBuffer };

constexpr std::array<int, 8> kCloseErrors = {0, EINTR, ENOSPC, EIO, EBADF, EDQUOT, EFBIG, EINVAL};
constexpr std::array<int, 4> kWriteErrors = {ENOSPC, EPIPE, EIO, EBADF};
// A report is some 80 writes on a terminal and 1,100 bytes or more: the points spread over it.
constexpr std::size_t kWriteStride = 9;
constexpr std::size_t kRoomStride = 96;
constexpr std::size_t kMidRoom = 700;
constexpr unsigned kBufferRequests = 3;

constexpr unsigned kModeShift = 14;
constexpr unsigned kArgumentLengthMask = (1U << kModeShift) - 1;
constexpr unsigned kEveryFontArgumentLengthMask = (1U << 10) - 1;
constexpr std::size_t kClassicHeader = 3;
constexpr std::size_t kFilesHeader = 15;
constexpr std::size_t kMostFiles = 3;

constexpr std::string_view kAnyFont = "--any-font";
constexpr std::string_view kJson = "--json";
constexpr std::string_view kCheck = "--check";

// A FILE's bytes wrapped into a collection: what they were, and where its faces point.
struct Wrap {
  std::string original;
  std::uint32_t header = 0;          // the 'ttcf' header's size, before the original bytes
  std::vector<std::uint16_t> faces;  // each face's offset in the original bytes
  bool directoryMovedWhole = true;   // no table offset passed 2^32 when it was moved
  std::size_t directoryEnd = 0;      // the moved offsets lie before it
};

// A FILE as the command line names it and the file system holds it.
struct FileSpec {
  std::string name;
  std::string bytes;
  bool missing = false;
  std::optional<Wrap> wrap;
};

struct Input {
  bool utf8 = false;
  bool pipe = false;
  bool terminal = false;
  Fault fault = Fault::kNone;
  unsigned point = 0;
  bool anyFont = false;  // the options before the FILEs
  bool json = false;
  std::string_view argument;
  std::string_view font;
  // The modes that read every font: the arguments as typed, and the FILEs they may name.
  std::vector<std::string> arguments;
  std::vector<FileSpec> files;

  bool EveryFont() const { return anyFont || json; }
  bool Varies() const { return pipe || terminal || fault != Fault::kNone || point != 0; }
  // The classic run's one argument that is the usage text: "/?", "?", and an option that reads
  // every font with no FILE after it.
  bool Usage() const {
    return argument == "/?" || argument == "?" || argument == kAnyFont || argument == kJson ||
           argument == kCheck;
  }
  // --help and --version (docs/BEHAVIOUR.md): an answer on ReportOut, no report.
  bool Option() const { return argument == "--help" || argument == "--version"; }
};

UNTRACED unsigned BigEndian16(std::string_view bytes, std::size_t at) {
  auto byte = [&](std::size_t k) -> unsigned {
    return at + k < bytes.size() ? static_cast<unsigned char>(bytes[at + k]) : 0U;
  };
  return byte(0) << 8 | byte(1);
}

UNTRACED std::uint32_t BigEndian32(std::string_view bytes, std::size_t at) {
  return std::uint32_t{BigEndian16(bytes, at)} << 16 | BigEndian16(bytes, at + 2);
}

void PutBigEndian32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t k = 0; k < 4; ++k) {
    bytes[at + k] = static_cast<char>(value >> (24 - 8 * k) & 0xFFU);
  }
}

// The collection header, then the bytes with their directory's table offsets moved past it.
std::string WrapIntoCollection(std::string_view bytes, unsigned faceCount,
                               const std::array<std::uint16_t, kMostFiles>& faceOffsets,
                               bool hugeCount, Wrap& wrap) {
  wrap.original = std::string(bytes);
  wrap.header = 12 + 4 * faceCount;
  wrap.faces.assign(faceOffsets.begin(), faceOffsets.begin() + faceCount);
  std::string wrapped(wrap.header, '\0');
  wrapped.replace(0, 8, std::string_view("ttcf\0\1\0\0", 8));
  PutBigEndian32(wrapped, 8, hugeCount ? 0xFFFFFFFFU : faceCount);
  for (unsigned k = 0; k < faceCount; ++k) {
    PutBigEndian32(wrapped, 12 + 4 * std::size_t{k}, wrap.header + faceOffsets[k]);
  }
  std::string moved(bytes);
  const unsigned numTables = bytes.size() >= 6 ? BigEndian16(bytes, 4) : 0U;
  for (std::size_t r = 0; r < numTables; ++r) {
    const std::size_t field = 12 + 16 * r + 8;
    if (field + 4 > moved.size()) break;
    const std::uint32_t offset = BigEndian32(moved, field);
    if (offset > 0xFFFFFFFFU - wrap.header) wrap.directoryMovedWhole = false;
    PutBigEndian32(moved, field, offset + wrap.header);
    wrap.directoryEnd = field + 4;
  }
  return wrapped + moved;
}

// The FILEs' names, split at NUL bytes, and their bytes, split by the lengths the input gives.
void ParseFiles(Input& in, std::string_view bytes, std::string_view fonts) {
  auto byte = [&](std::size_t at) -> unsigned {
    return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0U;
  };
  const unsigned files = byte(3);
  const unsigned more = byte(4);
  const unsigned count = files & 3U;
  const unsigned wrapped = files >> 2 & 3U;
  const unsigned faceCount = files >> 4 & 3U;
  const std::array<std::size_t, 2> lengths = {BigEndian16(bytes, 5), BigEndian16(bytes, 7)};
  const std::array<std::uint16_t, kMostFiles> faceOffsets = {
      static_cast<std::uint16_t>(BigEndian16(bytes, 9)),
      static_cast<std::uint16_t>(BigEndian16(bytes, 11)),
      static_cast<std::uint16_t>(BigEndian16(bytes, 13))};

  std::string_view names = in.argument;
  bool namesLeft = true;
  for (unsigned k = 0; k < count; ++k) {
    FileSpec file;
    if (!namesLeft) {
      file.name = "font" + std::to_string(k + 1) + ".ttf";
    } else if (const std::size_t end = names.find('\0');
               k + 1 == count || end == std::string_view::npos) {
      file.name = std::string(names);
      namesLeft = false;
    } else {
      file.name = std::string(names.substr(0, end));
      names.remove_prefix(end + 1);
    }
    // "-" alone is standard input, and "--check" leading the FILEs an option: files of those
    // names are reached through "./".
    if (file.name == "-" || file.name == kCheck) file.name = "./" + file.name;
    const std::string_view own = k + 1 == count ? fonts : fonts.substr(0, lengths[k]);
    fonts.remove_prefix(own.size());
    file.missing = (more >> k & 1U) != 0;
    if (wrapped == k + 1) {
      Wrap wrap;
      file.bytes = WrapIntoCollection(own, faceCount, faceOffsets, (files & 0x80U) != 0, wrap);
      file.wrap = std::move(wrap);
    } else {
      file.bytes = std::string(own);
    }
    in.files.push_back(std::move(file));
  }

  std::vector<std::string_view> options;
  if (in.anyFont) options.push_back(kAnyFont);
  if (in.json) options.push_back(kJson);
  if ((more & 8U) != 0) std::reverse(options.begin(), options.end());
  for (std::string_view option : options) {
    in.arguments.emplace_back(option);
    if ((more & 0x10U) != 0) in.arguments.emplace_back(option);
  }
  if ((files & 0x40U) != 0) in.arguments.emplace_back("--");
  for (const FileSpec& file : in.files) in.arguments.push_back(file.name);
}

Input Parse(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const unsigned flags = size > 0 ? data[0] : 0U;
  const unsigned lengthAndMode = BigEndian16(bytes, 1);
  Input in;
  in.utf8 = (flags & 1U) != 0;
  in.pipe = (flags & 2U) != 0;
  in.terminal = (flags & 4U) != 0;
  in.fault = static_cast<Fault>(flags >> 3 & 3U);
  in.point = flags >> 5;
  in.anyFont = (lengthAndMode >> kModeShift & 1U) != 0;
  in.json = (lengthAndMode >> kModeShift & 2U) != 0;
  const std::size_t start = std::min(size, in.EveryFont() ? kFilesHeader : kClassicHeader);
  in.argument = bytes.substr(
      start, lengthAndMode & (in.EveryFont() ? kEveryFontArgumentLengthMask : kArgumentLengthMask));
  in.font = bytes.substr(start + in.argument.size());
  if (in.EveryFont()) ParseFiles(in, bytes, in.font);
  return in;
}
// Aborts, so that the fuzzer keeps the input, naming the check that failed.
void Check(bool condition, const char* what, int line) {
  if (condition) return;
  std::fprintf(stderr, "check failed at line %d: %s\n", line, what);
  std::abort();
}
#define REQUIRE(condition) Check((condition), #condition, __LINE__)

UNTRACED bool EndsWithLineEnd(std::string_view text, std::string_view lineEnd = kLineEnd) {
  return text.empty() || text.ends_with(lineEnd);
}

// Text of the modes that read every font, its lines ended with CR LF as the classic run's are, so
// that one reading of lines serves both; it must hold no CR LF of its own.
UNTRACED std::string AsClassicLines(std::string_view text) {
  REQUIRE(text.find(kLineEnd) == std::string_view::npos);
  std::string lines;
  for (char c : text) {
    if (c == '\n') lines += kLineEnd;
    if (c != '\n') lines += c;
  }
  return lines;
}

UNTRACED std::vector<std::string_view> Lines(std::string_view text) {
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
UNTRACED std::size_t SequenceLength(std::string_view text, std::size_t at) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  auto byte = [&](std::size_t k) -> unsigned {
    return at + k < text.size() ? bytes[at + k] : 0x100U;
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

UNTRACED std::uint32_t Decode(std::string_view text, std::size_t at, std::size_t length) {
  constexpr std::array<unsigned, 5> kLeadBits = {0, 0x7F, 0x1F, 0x0F, 0x07};
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data()) + at;
  std::uint32_t c = bytes[0] & kLeadBits[length];
  for (std::size_t k = 1; k < length; ++k) c = c << 6 | (bytes[k] & 0x3FU);
  return c;
}

// The bytes 0x20 to 0x7E: nearly every byte of both channels, each safe as it is.
UNTRACED bool Printable(unsigned c) {
  return c >= 0x20 && c < 0x7F;
}

UNTRACED bool IsControl(std::uint32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The characters that reorder or break a line around them (docs/BEHAVIOUR.md, Reordering
// characters).
UNTRACED bool Reorders(std::uint32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029;
}

// Shown as "?" wherever text from outside reaches a channel.
UNTRACED bool Unsafe(std::uint32_t c) {
  return IsControl(c) || Reorders(c);
}

// Nothing that could drive a terminal: no C0 control but the line end (CR LF together, or LF
// alone in the modes that read every font), no DEL, no C1 control; in a UTF-8 locale only
// well-formed UTF-8, and nothing that reorders the line.
UNTRACED void CheckTerminalSafe(std::string_view text, bool utf8,
                                std::string_view lineEnd = kLineEnd) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t at = 0; at < text.size();) {
    if (Printable(bytes[at])) {
      ++at;
      continue;
    }
    if (text.substr(at).starts_with(lineEnd)) {
      at += lineEnd.size();
      continue;
    }
    const std::size_t length = utf8 ? SequenceLength(text, at) : 1;
    REQUIRE(length != 0);
    const std::uint32_t c = utf8 ? Decode(text, at, length) : static_cast<unsigned char>(text[at]);
    REQUIRE(!Unsafe(c));
    at += length;
  }
}

// The shown file name (docs/BEHAVIOUR.md): read from the left, each well-formed sequence (UTF-8
// locale) or byte (any other) one character, each byte that starts no sequence a "?", controls
// and what reorders the line "?"; the classic run's a-z upper-cased, at most 255 characters, the
// plain one neither.
UNTRACED std::string ShownName(std::string_view name, bool utf8, bool classic = true) {
  const std::size_t most = classic ? 255 : name.size();
  std::string shown;
  std::size_t at = 0;
  for (std::size_t characters = 0; at < name.size() && characters < most; ++characters) {
    const std::size_t length = utf8 ? SequenceLength(name, at) : 1;
    if (length == 0) {
      shown += '?';
      ++at;
      continue;
    }
    const std::uint32_t c = utf8 ? Decode(name, at, length) : static_cast<unsigned char>(name[at]);
    if (Unsafe(c)) {
      shown += '?';
    } else if (classic && c >= 'a' && c <= 'z') {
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

std::string Hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value);
  return text;
}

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

constexpr std::array<std::string_view, 8> kUsageLines = {
    "   FONTSKIM requires a single argument giving the name of a file containing a",
    "TrueType font.",
    "   FONTSKIM displays the values of the fields in the font that specify",
    "attributes of the font, some of which are relevant to its classification by",
    "Windows (e.g. its weight, whether it is italic, whether it is proportional).",
    "   For each field, its offset from the beginning of the font file is also",
    "shown.",
    "   The output may be redirected to a file."};

// The Console of a run that shows the usage text: the banner, when it has one, and the eight
// lines.
bool IsUsage(std::string_view console, bool banner) {
  const std::vector<std::string_view> lines = Lines(console);
  const std::size_t first = banner ? kBannerLines : 0;
  if (lines.size() != first + kUsageLines.size() || !EndsWithLineEnd(console)) return false;
  return std::equal(kUsageLines.begin(), kUsageLines.end(),
                    lines.begin() + static_cast<std::ptrdiff_t>(first));
}

FakeOptions Options(const Input& in, bool reference) {
  FakeOptions options;
  options.localeIsUtf8 = in.utf8;
  options.memoryAllowance = kAllowance;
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

// The files of a run's file system, in the order they are added: a later one of a name replaces
// an earlier one.
using FileSystem = std::vector<std::pair<std::string, std::string>>;

bool ReadsEveryFont(const std::vector<std::string>& arguments) {
  return !arguments.empty() &&
         (arguments[0] == kAnyFont || arguments[0] == kJson || arguments[0] == kCheck);
}

// Runs the program once, checking what holds for every run whatever its fault.
Outcome Run(const Input& in, const std::vector<std::string>& arguments, const FileSystem& files,
            bool reference) {
  FakeOptions options = Options(in, reference);
  options.arguments = arguments;
  FakePlatform platform(std::move(options));
  for (const auto& [name, bytes] : files) {
    FakeFile file;
    file.bytes = bytes;
    file.stream = in.pipe && !reference;
    // Opened by the argument's bytes as typed (docs/BEHAVIOUR.md, Opening the file).
    platform.AddFile(name, std::move(file));
  }

  RunResult result = RunInProcess(platform);

  REQUIRE(result.exitCode == 0 || result.exitCode == 1);
  REQUIRE(platform.openFiles() == 0);
  REQUIRE(platform.unflushedReport().empty());
  REQUIRE(platform.bufferBytes() == 0);
  if (ReadsEveryFont(arguments)) {
    CheckTerminalSafe(result.console, in.utf8, kEveryFontLineEnd);
    REQUIRE(EndsWithLineEnd(result.console, kEveryFontLineEnd));
    return {std::move(result), platform.reportWrites()};
  }
  REQUIRE(EndsWithLineEnd(result.console));
  CheckTerminalSafe(result.console, in.utf8);
  // The file always opens, so no I/O error.
  if (const auto failure = LoadFailure(result.console)) {
    REQUIRE(*failure >= 10000);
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
    // An option with no FILE: the usage text without the banner, its lines ended by LF.
    const bool option = in.argument.starts_with("--");
    REQUIRE(IsUsage(option ? AsClassicLines(run.console) : run.console, !option));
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
      REQUIRE(Lines(run.report).size() == 14);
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
  // Working memory holds only the file's bytes: the internal tables are measured, not built.
  const auto failure = LoadFailure(run.console);
  REQUIRE(failure.has_value() && *failure == 10002);
  REQUIRE(run.exitCode == 1);
  REQUIRE(run.console ==
          Banner(reference) + "Can't load the font.  Error code: 10002" + std::string(kLineEnd) +
              "The file is too large for FONTSKIM to process." + std::string(kLineEnd));
}

// ---- JSON ----------------------------------------------------------------------------------

// A JSON value as parsed: a number keeps its text, a string its characters in UTF-8, an object
// its members in their order.
struct Json {
  enum class Kind { kNull, kFalse, kTrue, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  std::string text;
  std::vector<Json> items;  // an array's values, or an object's
  std::vector<std::string> keys;

  const Json* Member(std::string_view key) const {
    for (std::size_t k = 0; k < keys.size(); ++k) {
      if (keys[k] == key) return &items[k];
    }
    return nullptr;
  }
  const Json& At(std::string_view key) const {
    const Json* value = Member(key);
    REQUIRE(value != nullptr);
    return *value;
  }
};

UNTRACED std::string Utf8Of(std::uint32_t c) {
  std::string bytes;
  auto add = [&](std::uint32_t bits) { bytes += static_cast<char>(bits & 0xFFU); };
  if (c < 0x80) {
    add(c);
  } else if (c < 0x800) {
    add(0xC0 | c >> 6);
    add(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    add(0xE0 | c >> 12);
    add(0x80 | (c >> 6 & 0x3F));
    add(0x80 | (c & 0x3F));
  } else {
    add(0xF0 | c >> 18);
    add(0x80 | (c >> 12 & 0x3F));
    add(0x80 | (c >> 6 & 0x3F));
    add(0x80 | (c & 0x3F));
  }
  return bytes;
}

// What a JSON string of the program must write as \u and four lower-case hex digits, and may
// write no other way (docs/BEHAVIOUR.md, JSON strings and numbers).
UNTRACED bool Escaped(std::uint32_t c) {
  return Unsafe(c);
}

// A strict reader of one line of RFC 8259 JSON in the one form the program writes: no blanks
// between tokens, no duplicate key, strings of well-formed UTF-8 whose only escapes are the
// quote's, the backslash's and \u with lower-case hex for exactly the characters Escaped()
// names. Any departure fails.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text)
      : text_(text), bytes_(reinterpret_cast<const unsigned char*>(text.data())) {}

  UNTRACED Json Line() {
    Json value = Value(0);
    REQUIRE(at_ == text_.size());
    return value;
  }

 private:
  static constexpr int kDeepest = 8;  // the program nests four deep

  UNTRACED unsigned Next() {
    REQUIRE(at_ < text_.size());
    return bytes_[at_++];
  }
  UNTRACED bool Take(char c) {
    if (at_ < text_.size() && bytes_[at_] == static_cast<unsigned char>(c)) {
      ++at_;
      return true;
    }
    return false;
  }
  UNTRACED void Expect(std::string_view word) {
    REQUIRE(text_.substr(at_).starts_with(word));
    at_ += word.size();
  }

  UNTRACED Json Value(int depth) {
    REQUIRE(depth < kDeepest && at_ < text_.size());
    Json value;
    switch (text_[at_]) {
      case '{':
        value.kind = Json::Kind::kObject;
        ++at_;
        if (Take('}')) return value;
        do {
          REQUIRE(at_ < text_.size() && text_[at_] == '"');
          std::string key = String();
          REQUIRE(value.Member(key) == nullptr);
          Expect(":");
          value.keys.push_back(std::move(key));
          value.items.push_back(Value(depth + 1));
        } while (Take(','));
        Expect("}");
        return value;
      case '[':
        value.kind = Json::Kind::kArray;
        ++at_;
        if (Take(']')) return value;
        do {
          value.items.push_back(Value(depth + 1));
        } while (Take(','));
        Expect("]");
        return value;
      case '"':
        value.kind = Json::Kind::kString;
        value.text = String();
        return value;
      case 't':
        Expect("true");
        value.kind = Json::Kind::kTrue;
        return value;
      case 'f':
        Expect("false");
        value.kind = Json::Kind::kFalse;
        return value;
      case 'n':
        Expect("null");
        return value;
      default:
        value.kind = Json::Kind::kNumber;
        value.text = Number();
        return value;
    }
  }

  UNTRACED std::string String() {
    REQUIRE(Next() == '"');
    std::string text;
    for (;;) {
      // A run of printable ASCII, nearly every string, in one piece.
      const std::size_t run = at_;
      while (at_ < text_.size() && Printable(bytes_[at_]) && bytes_[at_] != '"' &&
             bytes_[at_] != '\\') {
        ++at_;
      }
      text.append(text_.data() + run, at_ - run);
      const unsigned c = Next();
      if (c == '"') return text;
      if (c == '\\') {
        const unsigned escape = Next();
        if (escape == '"' || escape == '\\') {
          text += static_cast<char>(escape);
          continue;
        }
        REQUIRE(escape == 'u');
        std::uint32_t code = 0;
        for (int k = 0; k < 4; ++k) {
          const unsigned digit = Next();
          const bool decimal = digit >= '0' && digit <= '9';
          REQUIRE(decimal || (digit >= 'a' && digit <= 'f'));
          code = code << 4 | (decimal ? digit - '0' : digit - 'a' + 10);
        }
        REQUIRE(Escaped(code));
        text += Utf8Of(code);
        continue;
      }
      REQUIRE(c >= 0x20);
      --at_;
      const std::size_t length = SequenceLength(text_, at_);
      REQUIRE(length != 0);
      REQUIRE(!Escaped(Decode(text_, at_, length)));
      text += text_.substr(at_, length);
      at_ += length;
    }
  }

  UNTRACED std::string Number() {
    const std::size_t start = at_;
    auto digits = [&] {
      const std::size_t first = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      REQUIRE(at_ > first);
    };
    Take('-');
    if (!Take('0')) digits();
    if (Take('.')) digits();
    if (Take('e') || Take('E')) {
      if (!Take('+')) Take('-');
      digits();
    }
    return std::string(text_.substr(start, at_ - start));
  }

  std::string_view text_;
  const unsigned char* bytes_;
  std::size_t at_ = 0;
};

// Each line of a JSON run's ReportOut: ended by LF alone, nothing in it that could drive a
// terminal (no byte below 0x20, no DEL, well-formed UTF-8 with no C1 control and nothing that
// reorders the line), and one JSON value.
UNTRACED std::vector<Json> JsonLines(std::string_view report) {
  std::vector<Json> lines;
  REQUIRE(report.empty() || report.back() == '\n');
  while (!report.empty()) {
    const std::size_t end = report.find('\n');
    const std::string_view line = report.substr(0, end);
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    for (std::size_t at = 0; at < line.size();) {
      if (Printable(bytes[at])) {
        ++at;
        continue;
      }
      const std::size_t length = SequenceLength(line, at);
      REQUIRE(length != 0);
      REQUIRE(!Unsafe(Decode(line, at, length)));
      at += length;
    }
    lines.push_back(JsonReader(line).Line());
    report.remove_prefix(end + 1);
  }
  return lines;
}

std::vector<std::string> Keys(const Json& value) {
  REQUIRE(value.kind == Json::Kind::kObject);
  return value.keys;
}

// A number written as an unsigned integer.
std::uint64_t Unsigned(const Json& value) {
  REQUIRE(value.kind == Json::Kind::kNumber);
  REQUIRE(value.text.find_first_not_of("0123456789") == std::string::npos);
  REQUIRE(value.text.size() <= 19);
  return std::stoull(value.text);
}

const std::string& Text(const Json& value) {
  REQUIRE(value.kind == Json::Kind::kString);
  return value.text;
}

bool Boolean(const Json& value) {
  REQUIRE(value.kind == Json::Kind::kTrue || value.kind == Json::Kind::kFalse);
  return value.kind == Json::Kind::kTrue;
}

// The digits of a decimal's significand, without leading or trailing zeros.
std::string SignificantDigits(std::string_view number) {
  std::string digits;
  for (char c : number.substr(0, number.find_first_of("eE"))) {
    if (c >= '0' && c <= '9') digits += c;
  }
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  digits.erase(std::min(digits.find_last_not_of('0') + 1, digits.size()));
  return digits;
}

// italicAngle: raw / 65536 exactly, in the fewest digits that read back as that double.
void CheckAngle(const Json& value, std::uint32_t raw) {
  REQUIRE(value.kind == Json::Kind::kNumber);
  const double exact = static_cast<double>(static_cast<std::int32_t>(raw)) / 65536.0;
  double read = 0;
  const char* end = value.text.data() + value.text.size();
  const auto [stop, error] = std::from_chars(value.text.data(), end, read);
  REQUIRE(error == std::errc() && stop == end);
  REQUIRE(read == exact);
  std::array<char, 64> shortest{};
  const auto written = std::to_chars(shortest.data(), shortest.data() + shortest.size(), exact,
                                     std::chars_format::scientific);
  REQUIRE(written.ec == std::errc());
  REQUIRE(SignificantDigits(value.text) ==
          SignificantDigits(std::string_view(shortest.data(), written.ptr)));
}

// ---- The modes that read every font --------------------------------------------------------

constexpr std::string_view kFileNameLabel = "File name:        ";
constexpr std::string_view kLoadFailureText = "Can't load the font.  Error code: ";
constexpr std::string_view kNotAFont = "The file doesn't contain a TrueType font.";
constexpr std::string_view kNotFound = "File not found.";
constexpr std::string_view kNoNameTable = "Can't find the 'name' table.";
constexpr std::string_view kNoUsEnglish =
    "Can't find the U.S. English names for the Microsoft platform.";
constexpr std::string_view kNotTrueType = "doesn't appear to contain a TrueType font.";
constexpr std::uint32_t kCollectionTag = 0x74746366;  // 'ttcf'

// The command line as the program must read it (docs/BEHAVIOUR.md, Command line): the leading
// options, one "--" right after them dropped, every later argument a FILE.
struct CommandModel {
  bool anyFont = false;
  bool json = false;
  std::vector<std::string> files;
};

CommandModel ReadArguments(const std::vector<std::string>& arguments) {
  CommandModel line;
  std::size_t next = 0;
  for (; next < arguments.size(); ++next) {
    if (arguments[next] == kAnyFont) {
      line.anyFont = true;
    } else if (arguments[next] == kJson) {
      line.json = true;
    } else {
      break;
    }
  }
  if (next < arguments.size() && arguments[next] == "--") ++next;
  line.files.assign(arguments.begin() + static_cast<std::ptrdiff_t>(next), arguments.end());
  return line;
}

FileSystem FilesOf(const std::vector<FileSpec>& files) {
  FileSystem system;
  for (const FileSpec& file : files) {
    if (!file.missing) system.emplace_back(file.name, file.bytes);
  }
  return system;
}

// The FILE a name opens: the last one added under it.
const FileSpec* Opened(const std::vector<FileSpec>& files, std::string_view name) {
  const FileSpec* opened = nullptr;
  for (const FileSpec& file : files) {
    if (!file.missing && file.name == name) opened = &file;
  }
  return opened;
}

// The FILE's name as JSON holds it: each well-formed UTF-8 sequence its character, every other
// byte U+FFFD.
UNTRACED std::string JsonFileName(std::string_view name) {
  std::string text;
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t length = SequenceLength(name, at);
    text += length == 0 ? std::string_view("\xEF\xBF\xBD") : name.substr(at, length);
    at += length == 0 ? 1 : length;
  }
  return text;
}

bool IsFontVersion(std::uint32_t version) {
  return version == 0x00010000 || version == 0x74727565 || version == 0x4F54544F;  // true, OTTO
}

bool FontAt(std::string_view bytes, std::uint64_t offset) {
  return offset + 4 <= bytes.size() && IsFontVersion(BigEndian32(bytes, offset));
}

// The faces a FILE holds (docs/BEHAVIOUR.md, Faces): none when it is not a font.
struct FacesModel {
  bool collection = false;
  std::uint32_t stored = 0;
  std::vector<std::uint64_t> offsets;
};

FacesModel FacesOf(std::string_view bytes) {
  FacesModel faces;
  if (FontAt(bytes, 0)) {
    faces.stored = 1;
    faces.offsets = {0};
    return faces;
  }
  if (bytes.size() < 4 || BigEndian32(bytes, 0) != kCollectionTag) return faces;
  faces.collection = true;
  faces.stored = bytes.size() >= 12 ? BigEndian32(bytes, 8) : 0;
  const std::uint64_t inside = bytes.size() > 12 ? (bytes.size() - 12) / 4 : 0;
  for (std::uint64_t k = 0; k < std::min<std::uint64_t>(faces.stored, inside); ++k) {
    faces.offsets.push_back(BigEndian32(bytes, 12 + 4 * k));
  }
  return faces;
}

// Where a face's directory puts the tables the report reads: of the records wholly inside the
// file the last of a tag decides, and one whose offset lies outside the file is absent.
struct TablesModel {
  std::optional<std::uint64_t> name, head, os2, post;
};

TablesModel TablesOf(std::string_view bytes, std::uint64_t offset) {
  TablesModel tables;
  const unsigned numTables = offset + 6 <= bytes.size() ? BigEndian16(bytes, offset + 4) : 0U;
  for (std::uint64_t r = 0; r < numTables; ++r) {
    const std::uint64_t record = offset + 12 + 16 * r;
    if (record + 16 > bytes.size()) break;
    const std::uint32_t at = BigEndian32(bytes, record + 8);
    const std::optional<std::uint64_t> table =
        at < bytes.size() ? std::optional<std::uint64_t>(at) : std::nullopt;
    switch (BigEndian32(bytes, record)) {
      case 0x6E616D65:  // name
        tables.name = table;
        break;
      case 0x68656164:  // head
        tables.head = table;
        break;
      case 0x4F532F32:  // OS/2
        tables.os2 = table;
        break;
      case 0x706F7374:  // post
        tables.post = table;
        break;
      default:
        break;
    }
  }
  return tables;
}

// True when a wrapper's face at offset 0 reads what the font did before it was wrapped: no moved
// offset passed 2^32, and no table the report reads starts among the directory's moved bytes
// (a directory that claims more records than it has moves bytes of the tables after it).
bool IsOriginalFont(const Wrap& wrap) {
  const TablesModel tables = TablesOf(wrap.original, 0);
  bool original = wrap.directoryMovedWhole;
  for (const std::optional<std::uint64_t>& table :
       {tables.name, tables.head, tables.os2, tables.post}) {
    if (table && *table < wrap.directoryEnd) original = false;
  }
  return original;
}

// The report's fields in its order: where each lies in its table.
struct FieldPlace {
  std::string_view key;
  std::string_view table;
  std::uint32_t at;
  std::uint32_t size;
};
constexpr std::array<FieldPlace, 8> kFieldPlaces = {{{"macStyle", "head", 44, 2},
                                                     {"usWeightClass", "OS/2", 4, 2},
                                                     {"usWidthClass", "OS/2", 6, 2},
                                                     {"sFamilyClass", "OS/2", 30, 2},
                                                     {"Panose", "OS/2", 32, 10},
                                                     {"fsSelection", "OS/2", 62, 2},
                                                     {"italicAngle", "post", 4, 4},
                                                     {"isFixedPitch", "post", 12, 4}}};

// The fields a face's reading gets through once its names are read, and where it stops.
struct FieldsModel {
  std::vector<std::uint64_t> offsets;  // of kFieldPlaces' first fields, in order
  std::string failure;                 // empty: the reading is whole
  bool headFound = false;
};

FieldsModel FieldsOf(std::string_view bytes, const TablesModel& tables) {
  FieldsModel fields;
  for (const FieldPlace& place : kFieldPlaces) {
    const std::optional<std::uint64_t>& table = place.table == "head"   ? tables.head
                                                : place.table == "OS/2" ? tables.os2
                                                                        : tables.post;
    if (!table) {
      fields.failure = "Can't find the '" + std::string(place.table) + "' table.";
      return fields;
    }
    fields.headFound = true;
    if (*table + place.at + place.size > bytes.size()) {
      fields.failure =
          "The '" + std::string(place.table) + "' table runs past the end of the file.";
      return fields;
    }
    fields.offsets.push_back(*table + place.at);
  }
  return fields;
}

// What the classic run answers for a FILE's bytes, run as "fontskim FILE".
struct ClassicRun {
  RunResult result;
  std::uint64_t code = 0;
  std::optional<std::string> message;
  bool reported = false;               // its load and its TrueType check passed
  std::optional<std::string> failure;  // then: where its report stopped
};

ClassicRun ClassicAnswer(RunResult result) {
  ClassicRun run;
  const std::vector<std::string_view> lines = Lines(result.console);
  REQUIRE(lines.size() >= kBannerLines);
  const std::vector<std::string_view> after(lines.begin() + kBannerLines, lines.end());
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
  run.result = std::move(result);
  return run;
}

std::string Hex8(std::uint64_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08llX", static_cast<unsigned long long>(value));
  return text;
}

// The text report's name against the JSON's: the report shows "?" where the JSON has a control,
// a character that reorders the line, U+FFFD for a lone surrogate, or, outside a UTF-8 locale, a
// character above U+00FF; every other character as it is.
UNTRACED void CheckSameName(std::string_view shown, const Json& name, bool utf8) {
  if (name.kind == Json::Kind::kNull) {
    REQUIRE(shown.empty());
    return;
  }
  const std::string& text = Text(name);
  std::size_t units = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = SequenceLength(text, at);
    const std::uint32_t c = Decode(text, at, length);
    at += length;
    units += c > 0xFFFF ? 2 : 1;
    std::string expected;
    if (Unsafe(c) || (!utf8 && c > 0xFF)) {
      expected = "?";
    } else if (c == 0xFFFD) {
      expected = shown.starts_with("\xEF\xBF\xBD") ? "\xEF\xBF\xBD" : "?";
    } else {
      expected = utf8 ? Utf8Of(c) : std::string(1, static_cast<char>(c));
    }
    REQUIRE(shown.starts_with(expected));
    shown.remove_prefix(expected.size());
  }
  REQUIRE(shown.empty());
  REQUIRE(units <= 255);
}

std::string Joined(const Json& words) {
  REQUIRE(words.kind == Json::Kind::kArray);
  std::string joined;
  for (const Json& word : words.items) joined += (joined.empty() ? "" : ", ") + Text(word);
  return joined;
}

// The field lines the text report must show for a face, made from its JSON fields, each of
// which is checked against the file's bytes at its offset.
std::vector<std::string> FieldLines(const Json& fields, std::string_view bytes,
                                    const FieldsModel& model) {
  constexpr std::array<std::string_view, 7> kSelectionWords = {
      "italic", "underscore", "negative", "outlined", "strikeout", "bold", "regular"};
  const std::string indent(11, ' ');
  std::vector<std::string> lines;
  REQUIRE(fields.keys.size() == model.offsets.size());
  for (std::size_t k = 0; k < model.offsets.size(); ++k) {
    const FieldPlace& place = kFieldPlaces[k];
    const Json& field = fields.items[k];
    const std::uint64_t offset = model.offsets[k];
    REQUIRE(fields.keys[k] == place.key);
    REQUIRE(Text(field.At("table")) == place.table);
    REQUIRE(Unsigned(field.At("offset")) == offset);
    const Json& value = field.At("value");
    const std::uint32_t raw =
        place.size == 2 ? BigEndian16(bytes, offset) : BigEndian32(bytes, offset);
    const std::string head = "[" + Hex8(offset) + "] '" + std::string(place.table) + "' table '" +
                             std::string(place.key) + "': ";
    std::vector<std::string> keys = {"table", "offset", "value"};
    if (place.key == "macStyle") {
      REQUIRE(Unsigned(value) == raw);
      lines.push_back(head + "hex " + Hex4(raw) + " = " + Text(field.At("words")));
      keys.emplace_back("words");
    } else if (place.key == "usWeightClass" || place.key == "usWidthClass") {
      REQUIRE(Unsigned(value) == raw);
      lines.push_back(head + "decimal " + std::to_string(raw) + " = " + Text(field.At("words")));
      keys.emplace_back("words");
    } else if (place.key == "sFamilyClass") {
      REQUIRE(Unsigned(value) == raw);
      REQUIRE(Unsigned(field.At("class")) == raw >> 8);
      REQUIRE(Unsigned(field.At("subclass")) == (raw & 0xFFU));
      lines.push_back(head + "decimal " + std::to_string(raw));
      lines.push_back(indent + "Family class " + std::to_string(raw >> 8) + " (" +
                      Text(field.At("words")) +
                      "), family subclass: " + std::to_string(raw & 0xFFU));
      keys.insert(keys.end(), {"class", "subclass", "words"});
    } else if (place.key == "Panose") {
      REQUIRE(value.kind == Json::Kind::kArray && value.items.size() == 10);
      std::string line = head + "decimal";
      for (std::size_t d = 0; d < 10; ++d) {
        const auto digit = static_cast<unsigned char>(bytes[offset + d]);
        REQUIRE(Unsigned(value.items[d]) == digit);
        line += " " + std::to_string(digit);
      }
      const bool proportional = Boolean(field.At("proportional"));
      REQUIRE(proportional == (static_cast<unsigned char>(bytes[offset + 3]) != 9));
      lines.push_back(line);
      lines.push_back(indent + "FamilyType = " + Text(field.At("familyType")));
      lines.push_back(indent + "SerifStyle = " + Text(field.At("serifStyle")));
      lines.push_back(indent + "Weight = " + Text(field.At("weight")));
      lines.push_back(indent + "Proportional-spaced = " + (proportional ? "true" : "false"));
      keys.insert(keys.end(), {"familyType", "serifStyle", "weight", "proportional"});
    } else if (place.key == "fsSelection") {
      REQUIRE(Unsigned(value) == raw);
      std::string words;
      for (std::size_t bit = 0; bit < kSelectionWords.size(); ++bit) {
        if ((raw >> bit & 1U) != 0)
          words += (words.empty() ? "" : ", ") + std::string(kSelectionWords[bit]);
      }
      const std::string attributes = Joined(field.At("attributes"));
      REQUIRE(attributes == words);
      lines.push_back(head + "hex " + Hex4(raw));
      lines.push_back(indent);
      lines.back() += words.empty() ? "No attributes" : "Attributes = ";
      lines.back() += words;
      keys.emplace_back("attributes");
    } else if (place.key == "italicAngle") {
      CheckAngle(value, raw);
      REQUIRE(Text(field.At("words")) == Fixed(raw));
      lines.push_back(head + "decimal " + Fixed(raw));
      keys.emplace_back("words");
    } else {
      REQUIRE(Unsigned(value) == raw);
      const std::string words = raw != 0 ? "true" : "false";
      REQUIRE(Text(field.At("words")) == words);
      lines.push_back(head + words);
      keys.emplace_back("words");
    }
    REQUIRE(Keys(field) == keys);
  }
  return lines;
}

// The same FILEs run as text (--any-font) and as JSON (--json), each FILE's bytes alone in the
// classic run: face by face, the three must tell the same (docs/BEHAVIOUR.md, Faces, Face
// report, Failures per FILE, JSON Lines).
class EveryFontCheck {
 public:
  EveryFontCheck(const Input& in, const CommandModel& line, const RunResult& text,
                 const RunResult& json)
      : in_(in), line_(line), text_(text), json_(json) {}

  void Compare() {
    objects_ = JsonLines(json_.report);
    REQUIRE(json_.console.empty());
    REQUIRE(EndsWithLineEnd(text_.report, kEveryFontLineEnd));
    CheckTerminalSafe(text_.report, in_.utf8, kEveryFontLineEnd);
    // No banner: the Console holds only the failures' lines.
    textConsole_ = AsClassicLines(text_.console);
    textReport_ = AsClassicLines(text_.report);
    console_ = Lines(textConsole_);
    Segments(textReport_);

    for (const std::string& name : line_.files) CheckFile(name);

    REQUIRE(nextObject_ == objects_.size());
    REQUIRE(nextSegment_ == segments_.size());
    REQUIRE(nextConsole_ == console_.size());
    REQUIRE(text_.exitCode == (whole_ ? 0 : 1));
    REQUIRE(json_.exitCode == text_.exitCode);
  }

 private:
  void Segments(std::string_view report) {
    for (std::string_view line : Lines(report)) {
      if (line.starts_with(kFileNameLabel)) {
        // The empty line between two faces' reports.
        if (!segments_.empty()) {
          REQUIRE(segments_.back().back().empty());
          segments_.back().pop_back();
        }
        segments_.emplace_back();
      }
      REQUIRE(!segments_.empty());
      segments_.back().push_back(line);
    }
  }

  const Json& NextObject() {
    REQUIRE(nextObject_ < objects_.size());
    return objects_[nextObject_++];
  }
  std::string_view NextConsoleLine() {
    REQUIRE(nextConsole_ < console_.size());
    return console_[nextConsole_++];
  }
  const std::vector<std::string_view>& NextSegment() {
    REQUIRE(nextSegment_ < segments_.size());
    return segments_[nextSegment_++];
  }

  void ConsoleLoadFailure(const std::string& lead, std::uint64_t code, std::string_view message) {
    REQUIRE(NextConsoleLine() == lead + std::string(kLoadFailureText) + std::to_string(code));
    REQUIRE(NextConsoleLine() == lead + std::string(message));
  }

  static void CheckError(const Json& error, std::uint64_t code, std::string_view message) {
    REQUIRE(Keys(error) == std::vector<std::string>({"code", "message"}));
    REQUIRE(Unsigned(error.At("code")) == code);
    REQUIRE(Text(error.At("message")) == message);
  }

  // A FILE that does not open or is not a font: one object, two Console lines.
  void FileFailed(const std::string& shown, const std::string& fileText, std::uint64_t code,
                  std::string_view message) {
    const Json& object = NextObject();
    REQUIRE(Keys(object) == std::vector<std::string>({"file", "error"}));
    REQUIRE(Text(object.At("file")) == fileText);
    CheckError(object.At("error"), code, message);
    ConsoleLoadFailure(shown + ": ", code, message);
    whole_ = false;
  }

  const ClassicRun& Classic(const std::string& bytes) {
    auto found = classic_.find(bytes);
    if (found != classic_.end()) return found->second;
    Input alone = in_;
    alone.anyFont = alone.json = false;
    alone.argument = "classic.ttf";
    alone.font = bytes;
    RunResult result =
        Run(alone, {std::string(alone.argument)}, {{std::string(alone.argument), bytes}}, true)
            .result;
    CheckReference(alone, result);
    return classic_.emplace(bytes, ClassicAnswer(std::move(result))).first->second;
  }

  void CheckFile(const std::string& name) {
    const std::string shown = ShownName(name, in_.utf8, false);
    const std::string fileText = JsonFileName(name);
    const FileSpec* file = Opened(in_.files, name);
    if (file == nullptr) return FileFailed(shown, fileText, 2, kNotFound);
    const FacesModel faces = FacesOf(file->bytes);
    if (faces.offsets.empty()) return FileFailed(shown, fileText, 10005, kNotAFont);
    const ClassicRun& classic = Classic(file->bytes);
    for (std::size_t index = 0; index < faces.offsets.size(); ++index) {
      CheckFace(*file, faces, index, shown, fileText, classic);
    }
  }

  void CheckFace(const FileSpec& file, const FacesModel& faces, std::size_t index,
                 const std::string& shown, const std::string& fileText, const ClassicRun& classic) {
    const std::string faceText = std::to_string(index + 1) + " of " + std::to_string(faces.stored);
    const std::string lead = faces.collection ? shown + " (face " + faceText + "): " : shown + ": ";
    const Json& object = NextObject();
    REQUIRE(Text(object.At("file")) == fileText);
    REQUIRE(Unsigned(object.At("index")) == index);
    REQUIRE(Unsigned(object.At("faces")) == faces.stored);
    const std::uint64_t offset = faces.offsets[index];
    if (!FontAt(file.bytes, offset)) {
      REQUIRE(Keys(object) == std::vector<std::string>({"file", "index", "faces", "error"}));
      CheckError(object.At("error"), 10005, kNotAFont);
      ConsoleLoadFailure(lead, 10005, kNotAFont);
      whole_ = false;
      return;
    }

    // The members in their order, each where it is present.
    const Json* names = object.Member("names");
    const Json* fields = object.Member("fields");
    const Json* error = object.Member("error");
    REQUIRE((names == nullptr) == (fields == nullptr));
    std::vector<std::string> keys = {"file", "index", "faces"};
    if (names != nullptr) keys.insert(keys.end(), {"names", "fields"});
    keys.emplace_back("classic");
    if (error != nullptr) keys.emplace_back("error");
    REQUIRE(Keys(object) == keys);
    CheckClassicMember(object.At("classic"), classic);
    std::string failure;
    if (error != nullptr) {
      REQUIRE(Keys(*error) == std::vector<std::string>({"message"}));
      failure = Text(error->At("message"));
      REQUIRE(!failure.empty());
    }

    const TablesModel tables = TablesOf(file.bytes, offset);
    std::optional<std::vector<std::string_view>> segment;
    if (names == nullptr) {
      REQUIRE(failure == (tables.name ? kNoUsEnglish : kNoNameTable));
    } else {
      REQUIRE(tables.name.has_value());
      REQUIRE(Keys(*names) == std::vector<std::string>({"family", "style", "full"}));
      const FieldsModel model = FieldsOf(file.bytes, tables);
      REQUIRE(failure == model.failure);
      const std::vector<std::string> lines = FieldLines(*fields, file.bytes, model);
      if (model.headFound) {
        segment = NextSegment();
        CheckHeading(*segment, shown, faces.collection ? faceText : "", *names);
        const std::ptrdiff_t heading = faces.collection ? 9 : 8;
        REQUIRE(segment->end() - segment->begin() == heading + std::ssize(lines));
        REQUIRE(std::equal(lines.begin(), lines.end(), segment->begin() + heading));
      }
    }
    if (!failure.empty()) {
      REQUIRE(NextConsoleLine() == lead + failure);
      whole_ = false;
    }

    // The classic run of the same bytes shows the same lines but the first.
    if (classic.reported && !faces.collection) {
      CheckAgainstClassic(segment, false, classic, 0, failure);
    }
    // And the font a wrapper's face points at, but for its offsets and the Face line.
    if (file.wrap && index < file.wrap->faces.size() && file.wrap->faces[index] == 0 &&
        IsOriginalFont(*file.wrap)) {
      const ClassicRun& original = Classic(file.wrap->original);
      if (original.reported) {
        CheckAgainstClassic(segment, true, original, file.wrap->header, failure);
      }
    }
  }

  void CheckHeading(const std::vector<std::string_view>& segment, const std::string& shown,
                    const std::string& faceText, const Json& names) const {
    std::size_t at = 0;
    REQUIRE(segment.size() >= 8);
    REQUIRE(segment[at++] == std::string(kFileNameLabel) + shown);
    if (!faceText.empty()) REQUIRE(segment[at++] == "Face:             " + faceText);
    REQUIRE(segment.size() >= at + 7);
    const std::array<std::pair<std::string_view, std::string_view>, 3> labels = {
        {{"Font family name: ", "family"},
         {"Style name:       ", "style"},
         {"Full font name:   ", "full"}}};
    for (const auto& [label, key] : labels) {
      REQUIRE(segment[at].starts_with(label));
      CheckSameName(segment[at++].substr(label.size()), names.At(key), in_.utf8);
    }
    REQUIRE(segment[at++].empty());
    REQUIRE(segment[at++] ==
            "The hex number in brackets at the beginning of the line is the offset of the");
    REQUIRE(segment[at++] == "field from the beginning of the font file.");
    REQUIRE(segment[at++].empty());
  }

  // The classic report's lines, each field's offset moved by shift, against the face's: the same
  // but the first line (the plain shown name) and, in a collection, the Face line.
  static void CheckAgainstClassic(const std::optional<std::vector<std::string_view>>& segment,
                                  bool collection, const ClassicRun& classic, std::uint64_t shift,
                                  const std::string& failure) {
    REQUIRE(classic.failure.value_or("") == failure);
    const std::vector<std::string_view> lines = Lines(classic.result.report);
    REQUIRE(segment.has_value() == !lines.empty());
    if (!segment) return;
    const std::size_t skip = collection ? 2 : 1;
    REQUIRE(segment->size() == lines.size() + skip - 1);
    for (std::size_t k = 1; k < lines.size(); ++k) {
      std::string expected(lines[k]);
      if (expected.starts_with("[")) {
        const std::uint64_t at = std::stoull(expected.substr(1, 8), nullptr, 16);
        expected.replace(1, 8, Hex8(at + shift));
      }
      REQUIRE((*segment)[k + skip - 1] == expected);
    }
  }

  static void CheckClassicMember(const Json& member, const ClassicRun& classic) {
    std::vector<std::string> keys = {"code"};
    if (classic.message) keys.emplace_back("message");
    REQUIRE(Keys(member) == keys);
    if (classic.message) REQUIRE(Text(member.At("message")) == *classic.message);
    REQUIRE(Unsigned(member.At("code")) == classic.code);
  }

  const Input& in_;
  const CommandModel& line_;
  const RunResult& text_;
  const RunResult& json_;
  std::string textConsole_;
  std::string textReport_;
  std::vector<Json> objects_;
  std::size_t nextObject_ = 0;
  std::vector<std::vector<std::string_view>> segments_;
  std::size_t nextSegment_ = 0;
  std::vector<std::string_view> console_;
  std::size_t nextConsole_ = 0;
  std::map<std::string, ClassicRun> classic_;
  bool whole_ = true;
};

// The JSON lines without their "classic" member, which a refused buffer of the classic load
// may change; the message in it holds no brace.
std::string WithoutClassic(std::string report) {
  for (std::size_t at = report.find(",\"classic\":{"); at != std::string::npos;
       at = report.find(",\"classic\":{", at)) {
    report.erase(at, report.find('}', at) + 1 - at);
  }
  return report;
}

// The requests for working memory a pipe's spool makes for a FILE of size bytes: 64 KiB first,
// twice as much each time the bytes fill it.
std::size_t SpoolRequests(std::size_t size) {
  std::size_t requests = 1;
  for (std::size_t capacity = std::size_t{64} * 1024; size >= capacity; capacity *= 2) ++requests;
  return requests;
}

// A refused buffer in the modes that read every font: a pipe's spool makes each FILE's first
// requests, and a refused one fails its FILE with 10002; the text report asks for nothing else,
// and JSON's other requests are the classic load's, which change only its "classic" member.
void CheckEveryFontRefusal(const Input& in, const CommandModel& line, const RunResult& reference,
                           const RunResult& run) {
  const unsigned refused = in.point % kBufferRequests;
  std::size_t spools = 0;
  for (const std::string& name : line.files) {
    if (const FileSpec* file = Opened(in.files, name)) spools += SpoolRequests(file->bytes.size());
  }
  if (!in.pipe && !line.json) {
    REQUIRE(run.console == reference.console && run.report == reference.report &&
            run.exitCode == reference.exitCode);
    return;
  }
  if (!in.pipe) {
    REQUIRE(run.console == reference.console && run.exitCode == reference.exitCode);
    REQUIRE(WithoutClassic(run.report) == WithoutClassic(reference.report));
    return;
  }
  const bool tooLarge =
      line.json ? run.report.find("\"error\":{\"code\":10002,") != std::string::npos
                : run.console.find(std::string(kLoadFailureText) + "10002\n") != std::string::npos;
  if (!line.json) {
    REQUIRE(tooLarge == (refused < spools));
    if (!tooLarge) REQUIRE(run.console == reference.console && run.report == reference.report);
  }
  if (refused == 0 && spools > 0) REQUIRE(tooLarge);
  if (tooLarge) REQUIRE(run.exitCode == 1);
  if (!tooLarge) REQUIRE(run.exitCode == reference.exitCode);
}

// The run with the input's variations against the reference: a pipe and a terminal change
// nothing; a fault cuts the report and adds the line of a failed write (docs/BEHAVIOUR.md, Failed
// writes), or changes nothing when it never comes. In the modes that read every font no FILE is
// read after the failed write is found, so the Console may stop at any line before it.
void CheckAgainstReference(const Input& in, const RunResult& reference, const Outcome& outcome,
                           const CommandModel* everyFont) {
  const RunResult& run = outcome.result;
  if (in.fault == Fault::kRefusedBuffer && everyFont != nullptr) {
    return CheckEveryFontRefusal(in, *everyFont, reference, run);
  }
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
  if (!fired) {
    REQUIRE(run.console == reference.console);
    REQUIRE(run.exitCode == reference.exitCode);
    REQUIRE(run.report == reference.report);
    return;
  }
  const std::string lineEnd(everyFont != nullptr ? kEveryFontLineEnd : kLineEnd);
  std::string lines;
  if (expected.number != 0) {
    lines = "Can't write the report.  Error code: " + std::to_string(expected.number) + lineEnd;
    if (!expected.message.empty()) lines += std::string(expected.message) + lineEnd;
  }
  REQUIRE(run.console.ends_with(lines));
  const std::string_view before =
      std::string_view(run.console).substr(0, run.console.size() - lines.size());
  if (everyFont == nullptr || in.fault == Fault::kNone) {
    REQUIRE(before == reference.console);
  } else {
    REQUIRE(reference.console.starts_with(before) && EndsWithLineEnd(before, lineEnd));
  }
  if (expected.number != 0) {
    REQUIRE(run.exitCode == 1);
  } else if (everyFont == nullptr) {
    // The reader went away: nothing said, and the exit code as it was.
    REQUIRE(run.exitCode == reference.exitCode);
  } else if (reference.exitCode == 0) {
    // Only the faces read count, and they are some of the reference's.
    REQUIRE(run.exitCode == 0);
  }
}

void CheckEveryFont(const Input& in) {
  const FileSystem files = FilesOf(in.files);
  const CommandModel line = ReadArguments(in.arguments);
  const RunResult own = Run(in, in.arguments, files, true).result;
  if (line.files.empty()) {
    // An option and no FILE: the usage text, without the banner, its lines ended by LF.
    REQUIRE(IsUsage(AsClassicLines(own.console), false));
    REQUIRE(own.exitCode == 1 && own.report.empty());
  } else {
    std::vector<std::string> other = {std::string(line.json ? kAnyFont : kJson), "--"};
    other.insert(other.end(), line.files.begin(), line.files.end());
    const RunResult derived = Run(in, other, files, true).result;
    EveryFontCheck(in, line, line.json ? derived : own, line.json ? own : derived).Compare();
  }
  if (in.Varies()) CheckAgainstReference(in, own, Run(in, in.arguments, files, false), &line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Input in = Parse(data, size);
  if (in.EveryFont()) {
    CheckEveryFont(in);
    return 0;
  }
  const std::string argument(in.argument);
  const FileSystem files = {{argument, std::string(in.font)}};
  const RunResult reference = Run(in, {argument}, files, true).result;
  CheckReference(in, reference);
  if (in.Varies()) CheckAgainstReference(in, reference, Run(in, {argument}, files, false), nullptr);
  return 0;
}
