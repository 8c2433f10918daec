// The input's choices: the layout of its bytes (fuzz/README.md, The whole-program target's
// input) read into the run it asks for.
//
//   byte 0     flags: bit 0 a UTF-8 locale; bit 1 the fonts arrive as pipes; bit 2 ReportOut
//              is a terminal; bits 3-4 ReportOut's fault (below); bits 5-7 the fault's point P
//   bytes 1-2  big-endian: bits 15-14 the mode (0 the classic run, 1 --any-font, 2 --json,
//              3 both), bits 13-0 the argument's length (bits 5-0 in the other modes, where
//              every face's JSON object and Console lines repeat the name; there bit 6 adds
//              --check to the options, bit 7 names FILE 1 "-" and gives its bytes on standard
//              input, bit 8 puts the other FILEs in the directory "fonts" and names it alone,
//              bits 9-10 the wrapper's kind: 0 a collection, 1 WOFF with stored tables, 2 WOFF
//              with zlib tables, 3 WOFF 2.0)
//   classic    then the argument's bytes, then the font's (the rest of the input)
//   the others bytes 3-14, the FILEs (below), then the argument's bytes, then the fonts' (their
//              first 4,096 bytes; the rest is left out)
//
// The FILEs of the modes that read every font:
//   byte 3     bits 0-1 the FILE count (0-3); bits 2-3 the FILE wrapped into a collection (0:
//              none); bits 4-5 the wrapper's face count (0-3); bit 6 a "--" before the FILEs;
//              bit 7 the wrapper stores numFonts 0xFFFFFFFF, not its face count
//   byte 4     bits 0-2 FILE 1, 2, 3 left out of the file system; bit 3 --json before
//              --any-font; bit 4 each option twice
//   bytes 5-8  the lengths of FILE 1's and FILE 2's bytes, big-endian; the last FILE takes
//              the rest
//   bytes 9-14 the wrapper's three face offsets, big-endian, from the start of the bytes it wraps;
//              for a web font, bytes 9-10 the wrapper's byte to damage, from 1 (0: none), and
//              byte 11 what it is XORed with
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
#pragma once

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fontskim::fuzz {

enum class Fault { kNone, kZeroProgress, kFailingWrite, kRefusedBuffer };

inline constexpr std::array<int, 8> kCloseErrors = {0,     EINTR,  ENOSPC, EIO,
                                                    EBADF, EDQUOT, EFBIG,  EINVAL};
inline constexpr std::array<int, 4> kWriteErrors = {ENOSPC, EPIPE, EIO, EBADF};
// A report is some 80 writes on a terminal and 1,100 bytes or more: the points spread over it.
inline constexpr std::size_t kWriteStride = 9;
inline constexpr std::size_t kRoomStride = 96;
inline constexpr std::size_t kMidRoom = 700;
inline constexpr unsigned kBufferRequests = 3;
inline constexpr std::size_t kMostFiles = 3;

inline constexpr std::string_view kAnyFont = "--any-font";
inline constexpr std::string_view kJson = "--json";
inline constexpr std::string_view kCheck = "--check";
inline constexpr std::string_view kStandardInput = "-";
inline constexpr std::string_view kDirectory = "fonts";

enum class WrapKind { kCollection, kWoffStored, kWoffZlib, kWoff2 };

// A FILE's bytes wrapped into a collection or a web font: what they were, and where its faces
// point.
struct Wrap {
  WrapKind kind = WrapKind::kCollection;
  bool damaged = false;  // a web font's byte was changed after wrapping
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

// The files of a run's file system, in the order they are added: a later one of a name replaces
// an earlier one.
using FileSystem = std::vector<std::pair<std::string, std::string_view>>;

struct Input {
  bool utf8 = false;
  bool pipe = false;
  bool terminal = false;
  Fault fault = Fault::kNone;
  unsigned point = 0;
  bool anyFont = false;  // the options before the FILEs
  bool json = false;
  bool check = false;
  bool standardInput = false;  // FILE 1 is "-"
  bool directory = false;      // the other FILEs lie in kDirectory, named alone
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

Input Parse(const std::uint8_t* data, std::size_t size);

// The FILEs the file system holds, in their order (a FILE given as "-" is standard input's;
// in a directory, each under its entry's name).
FileSystem FilesOf(const Input& in);
// Standard input's bytes: FILE 1's when it is "-", else none.
std::string_view StandardInputOf(const Input& in);
// A FILE's name as an entry of the directory: no "/" in it, not empty, "." or "..".
std::string EntryName(std::string_view name);
// The FILE a name opens: the last one added under it; none when none is.
const FileSpec* Opened(const std::vector<FileSpec>& files, std::string_view name);

}  // namespace fontskim::fuzz
