// Writes the fuzzing seed corpus: small fonts made with the test font builder, one for each stage
// a run can end at, so that the fuzzer starts from inputs that already reach deep into the
// program; and file names, locales, pipes and failing writes that reach the paths around it; and
// the options that read every font over several FILEs and collections. Each is written in
// fontskim_fuzzer's layout (flags, mode and argument length, the FILEs' header in the modes that
// read every font, argument, fonts).
// Usage: make_corpus DIR
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "font_builder/font_builder.h"

namespace {

using namespace fontskim::testing;

// The flags byte of fontskim_fuzzer's input.
constexpr unsigned kUtf8 = 1;
constexpr unsigned kPipe = 2;
constexpr unsigned kTerminal = 4;
// Bits 3 and 4 hold one two-bit number, 1 to 3, and not two separate flags: kZeroProgress |
// kFailingWrite is 8 | 16 = 24, which is kRefusedBuffer. A seed can therefore carry at most one of
// these kinds.
constexpr unsigned kZeroProgress = 1U << 3;
constexpr unsigned kFailingWrite = 2U << 3;
constexpr unsigned kRefusedBuffer = 3U << 3;
// The point fills bits 5 to 7, so it runs from 0 to 7: Point(5) is 160, and kUtf8 | kFailingWrite
// | Point(5) is 177. Point(8) would be 256, which Framed drops when it narrows the flags to one
// byte.
constexpr unsigned Point(unsigned point) {
  return point << 5;
}

// The mode, above the argument's length.
constexpr unsigned kAnyFont = 1U << 14;
// The mode is a two-bit field in bits 14 and 15 of the 16-bit word that Framed writes after the
// flags. The argument's length shares that word and so must stay below 16,384.
constexpr unsigned kJson = 2U << 14;
constexpr unsigned kBoth = kAnyFont | kJson;

// The FILEs' header of the modes that read every font.
struct FilesHeader {
  // Two bits in the header, so 0 to 3. EveryFont overwrites it with the number of files it is
  // given.
  unsigned count = 1;
  // This and wrapFaces take two bits each in the same byte as count; 0 means that no FILE is
  // wrapped.
  unsigned wrapped = 0;    // the FILE wrapped into a collection, from 1
  unsigned wrapFaces = 0;  // its face count
  bool separator = false;  // a "--" before the FILEs
  bool hugeCount = false;  // the wrapper stores numFonts 0xFFFFFFFF
  // EveryFont sets these bits from FileSeed::missing, so a caller need not fill them in.
  unsigned missing = 0;    // bit k: FILE k + 1 left out of the file system
  bool jsonFirst = false;
  bool twice = false;
  // Only the first two FILEs have a length here, also filled in by EveryFont. Each is stored in 16
  // bits, so a FILE of 65,536 bytes or more would not have its length stored whole.
  std::array<std::size_t, 2> lengths = {0, 0};
  // Written as 16 bits each, whether or not a FILE is wrapped, so that the header keeps one fixed
  // size.
  std::array<unsigned, 3> faceOffsets = {0, 0, 0};
  // Above the argument's length: --check, FILE 1 as "-", the others in a directory, and the
  // wrapper's kind (0 a collection, 1 WOFF stored, 2 WOFF zlib, 3 WOFF 2.0).
  bool check = false;
  bool standardInput = false;
  bool directory = false;
  // Two bits, placed at bits 9 and 10 of the length word; 3 is the largest kind that fits.
  unsigned wrapKind = 0;
};

// Seeds are built by position, so the order of the members matters: in {name, bytes, locale,
// fileName} the third value lands in flags and the fourth in argument.
struct Seed {
  // main uses this as the name of the output file, so it must be unique and hold no slash. A
  // repeated name would overwrite the earlier seed.
  std::string name;
  std::string bytes;
  unsigned flags = kUtf8;
  // In the modes that read every font this holds all the FILE names, joined by NUL bytes.
  std::string argument = "font.ttf";
  unsigned mode = 0;  // 0: the classic run
  FilesHeader files = {};
};

// Big-endian, and bits above the low 16 are lost: 0x1234 becomes 12 34, and 0x11234 would give the
// same two bytes.
void Put16(std::string& bytes, std::size_t value) {
  bytes += static_cast<char>(value >> 8 & 0xFF);
  bytes += static_cast<char>(value & 0xFF);
}

// Lays a seed out as the fuzz target's Parse has to read it, so a change to either side needs the
// other changed too. The fields have no markers between them; a field one byte too long or short
// shifts everything after it.
std::string Framed(const Seed& seed) {
  std::string input;
  input += static_cast<char>(seed.flags);
  const FilesHeader& f = seed.files;
  // The options sit at bits 6 to 10, over the upper bits of the argument's length. A seed that
  // uses them must keep its argument under 64 bytes; the classic seeds leave them 0 and can be
  // longer, such as the 1,200-byte file name. Example: mode kJson, a 15-byte argument, check and
  // wrapKind 3 give 0x8000 | 0x0F | 0x40 | 0x600 = 0x864F.
  Put16(input, seed.mode | seed.argument.size() | (f.check ? 1U << 6 : 0U) |
                   (f.standardInput ? 1U << 7 : 0U) | (f.directory ? 1U << 8 : 0U) |
                   f.wrapKind << 9);
  // The classic run has no FILEs' header: its argument follows the length word at once.
  if (seed.mode != 0) {
    // From the low end: two bits of count, two of wrapped, two of wrapFaces, then the two flags.
    // One FILE, wrapped as the first with three faces, gives 1 | 4 | 48 = 0x35. A value above 3
    // would spill into its neighbour.
    input += static_cast<char>(f.count | f.wrapped << 2 | f.wrapFaces << 4 |
                               (f.separator ? 0x40U : 0U) | (f.hugeCount ? 0x80U : 0U));
    // The low three bits are one for each FILE, which is why jsonFirst starts at 8.
    input += static_cast<char>(f.missing | (f.jsonFirst ? 8U : 0U) | (f.twice ? 0x10U : 0U));
    // Two lengths and three offsets make 10 bytes, so with the two bytes above the header is 12
    // bytes long.
    for (std::size_t length : f.lengths) Put16(input, length);
    for (unsigned offset : f.faceOffsets) Put16(input, offset);
  }
  // The argument ends where the length word says, and the fonts run to the end of the input, so
  // neither needs a terminator.
  return input + seed.argument + seed.bytes;
}

std::string Repeated(const std::string& text, std::size_t times) {
  std::string repeated;
  for (std::size_t k = 0; k < times; ++k) repeated += text;
  return repeated;
}

// File names that would drive a terminal or be cut inside a character, each in both locales, in
// a whole report and in the TrueType-check message.
void AddFileNames(std::vector<Seed>& seeds) {
  // Some literals are split in two because a hex escape takes every hex digit after it: "\x9b31m"
  // in one piece would not be the byte 9B followed by 31m. The name with a NUL inside gives its
  // length, 6, or it would end after the "a". In long-cut-in-character the first three-byte
  // character fills bytes 253 to 255 and the second 256 to 258, so a cut close to 256 bytes falls
  // in or between them.
  const std::vector<std::pair<std::string, std::string>> names = {
      {"csi-colour", "\x1b[31mred.ttf"},
      {"osc-title", "\x1b]0;owned\a\x1b[2J\x1b[31mred.ttf"},
      {"crlf-forged-line", "x\r\nStyle name:       Regular\r\n[000000B0] x.ttf"},
      {"c0-del", std::string("a\0b\tc\x7f", 6)},
      {"c1-csi",
       "\x9b"
       "31m\xc2\x9b"
       "2J.ttf"},
      {"lone-continuation",
       "\x80\xbf"
       "a.ttf"},
      {"cut-sequence",
       "\xe6\x97"
       "A\xf0\x9f\x98"},
      {"overlong", "\xc0\xaf\xe0\x80\xaf\xf0\x80\x80\xaf"},
      {"surrogates", "\xed\xa0\x80\xed\xbf\xbf.ttf"},
      {"above-10ffff", "\xf4\x90\x80\x80\xf8\x88\x80\x80\x80"},
      {"well-formed", "\xc3\xa9\xe6\x97\xa5\xf0\x9f\x98\x80\xef\xbf\xbd.ttf"},
      {"long-ascii", Repeated("abc/", 80)},
      {"long-cut-in-character", Repeated("a", 253) + "\xe6\x97\xa5\xe6\x9c\xac.ttf"},
      {"long-4-byte", Repeated("\xf0\x9f\x98\x80", 300)},
  };
  const std::string report = StandardFont().Build();
  // Without 'glyf' the same names are shown by the message instead of by a report.
  const std::string notTrueType = StandardFont().Remove("glyf").Build();
  for (const auto& [label, name] : names) {
    // Two locales and two fonts for each name: 14 names make 56 seeds.
    for (unsigned locale : {kUtf8, 0U}) {
      const std::string_view suffix = locale == kUtf8 ? "-utf8" : "-other";
      std::string seedName = "name-";
      seedName.append(label).append(suffix);
      seeds.push_back({seedName, report, locale, name});
      // The label goes in before the locale's suffix, so name-c0-del-utf8 becomes
      // name-c0-del-no-glyf-utf8. seedName was copied into the first seed above, so changing it
      // here leaves that one alone.
      seedName.insert(seedName.size() - suffix.size(), "-no-glyf");
      seeds.push_back({seedName, notTrueType, locale, name});
    }
  }
}

// The arguments that are not file names, the ways the font arrives and ReportOut's faults.
void AddRuns(std::vector<Seed>& seeds) {
  const std::string report = StandardFont().Build();
  // The labels stand in for the arguments in the seeds' names, since "/?" could not be part of an
  // output file's name.
  const std::vector<std::pair<std::string, std::string>> arguments = {
      {"help", "--help"}, {"version", "--version"}, {"slash-question", "/?"}, {"question", "?"}};
  for (const auto& [label, argument] : arguments) {
    // The font is still included, though the argument does not name it as a file.
    seeds.push_back({"argument-" + label, report, kUtf8, argument});
  }
  // From here on the font stays the same and only the flags byte varies. A seed without Point has
  // its fault at point 0.
  seeds.push_back({"pipe", report, kUtf8 | kPipe});
  seeds.push_back({"pipe-spool-refused", report, kUtf8 | kPipe | kRefusedBuffer});
  seeds.push_back({"terminal", report, kUtf8 | kTerminal});
  seeds.push_back({"zero-progress-first-write", report, kUtf8 | kZeroProgress});
  seeds.push_back({"zero-progress-after-short-write", report, kUtf8 | kZeroProgress | Point(4)});
  seeds.push_back(
      {"zero-progress-terminal-write", report, kUtf8 | kTerminal | kZeroProgress | Point(3)});
  seeds.push_back({"write-fails-disk-full", report, kUtf8 | kFailingWrite});
  seeds.push_back({"write-fails-reader-gone-mid", report, kUtf8 | kFailingWrite | Point(5)});
  seeds.push_back(
      {"write-fails-terminal-eio-mid", report, kUtf8 | kTerminal | kFailingWrite | Point(6)});
  // The two fault bits stay 0 and only the point is set, so the flags byte is 1 | 96 = 0x61. This
  // is how the seeds for a failing close are spelled, here and in AddEveryFont.
  seeds.push_back({"close-fails-eio", report, kUtf8 | Point(3)});
  // The segment from 0x60 comes before the one from 0x20, so the map is out of code order. The six
  // 'post' indices match the six glyphs of 'maxp': 0 and 3 are standard names, 258 and 259 are the
  // stored "a" and "b", 258 comes twice, and 600 asks for stored name 342, which is not there.
  const std::string outOfOrder =
      StandardFont()
          .Set("cmap",
               CmapTable(
                   {{1, 0, Format0Subtable(1)},
                    {3, 1,
                     Format4Subtable({{0x60, 0x7A, 5}, {0x20, 0x40, 1}, {0xFFFF, 0xFFFF, 1}})}}))
          .Set("maxp", MaxpTable(6))
          .Set("post", PostTable({0x00020000, 0, 0}, {0, 3, 258, 259, 258, 600}, {"a", "b"}))
          .Build();
  // Each point is tried with the font as a regular file and from a pipe, where the spool is a
  // buffer too.
  for (unsigned point : {0U, 1U, 2U}) {
    seeds.push_back({"buffer-refused-" + std::to_string(point), outOfOrder,
                     kUtf8 | kRefusedBuffer | Point(point)});
    seeds.push_back({"pipe-buffer-refused-" + std::to_string(point), outOfOrder,
                     kUtf8 | kPipe | kRefusedBuffer | Point(point)});
  }
}

// The font with tag's table moved to the end and the file cut keep bytes into it.
std::string CutInLast(FontBuilder font, const std::string& tag, const std::string& table,
                      std::size_t keep) {
  // Removing the tag first is what moves the table to the end; there, shortening the bytes cuts
  // this table and leaves the others whole. keep must not exceed the table's length, because
  // resize would then add zero bytes instead of cutting. The font is taken by value, so the
  // caller's builder is unchanged.
  font.Remove(tag).Set(tag, table);
  std::string bytes = font.Build();
  bytes.resize(font.OffsetOf(tag) + keep);
  return bytes;
}

std::string WithCmap(const std::string& cmap) {
  return StandardFont().Set("cmap", cmap).Build();
}

// Despite the name, the Macintosh subtable stays in, as platform 1 with format 0. The load refuses
// a font without it under a code of its own, so the seeds that study the Microsoft subtable need
// it to get that far.
std::string MicrosoftOnly(const std::string& subtable) {
  return WithCmap(CmapTable({{1, 0, Format0Subtable(1)}, {3, 1, subtable}}));
}

// A FILE of a run that reads every font: its name, its bytes, whether the file system has it.
struct FileSeed {
  std::string name;
  std::string bytes;
  // The name and bytes are still written for a missing FILE; only its bit in the header marks it.
  bool missing = false;
};

// Builds one seed from up to three files and fills in the parts of the header that follow from
// them: count, lengths and missing. For a.ttf, a missing gone.ttf and c.ttf the argument is 5 + 1
// + 8 + 1 + 5 = 20 bytes and missing is 2. The header is passed by value, so a caller can change
// its own copy and use it again for the next seed.
Seed EveryFont(std::string name, unsigned mode, const std::vector<FileSeed>& files,
               FilesHeader header = {}, unsigned flags = kUtf8) {
  // The argument starts empty in place of Seed's default "font.ttf", which would otherwise become
  // part of the first name.
  Seed seed{std::move(name), "", flags, "", mode, header};
  seed.files.count = static_cast<unsigned>(files.size());
  for (std::size_t k = 0; k < files.size(); ++k) {
    // A NUL goes only between names. No file and one file with an empty name thus give the same
    // empty argument, and count alone tells them apart.
    if (k != 0) seed.argument += '\0';
    seed.argument += files[k].name;
    seed.bytes += files[k].bytes;
    // A third file has no length in the header; its bytes come last in the input.
    if (k < 2) seed.files.lengths[k] = files[k].bytes.size();
    if (files[k].missing) seed.files.missing |= 1U << k;
  }
  return seed;
}

// UTF-16 units as a name's big-endian bytes, any unit at all.
std::string Units(const std::vector<std::uint16_t>& units) {
  // Used where the text must hold units that are no valid UTF-16, such as the lone surrogate
  // 0xD800, written as D8 00.
  Bytes bytes;
  for (std::uint16_t unit : units) bytes.U16(unit);
  return bytes;
}

// Adds by to the offset of every table record, in place. Offsets in a collection count from the
// start of the whole file, so a font that moves there needs each one raised by its new position.
// The font must hold its 12-byte offset table and all its 16-byte records, since nothing here
// checks the length.
void MoveDirectory(std::string& font, std::uint32_t by) {
  // The casts to unsigned char matter: a plain char may be signed, and a byte of 0x80 or more
  // would then fill the upper bits with ones.
  const unsigned numTables = unsigned{static_cast<unsigned char>(font[4])} << 8 |
                             unsigned{static_cast<unsigned char>(font[5])};
  for (std::size_t r = 0; r < numTables; ++r) {
    // A record is tag, checksum, offset and length, four bytes each, so the offset lies 8 bytes
    // in: at byte 20 for the first table and 36 for the second.
    const std::size_t field = 12 + 16 * r + 8;
    std::uint32_t offset = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      offset = offset << 8 | static_cast<unsigned char>(font[field + k]);
    }
    offset += by;
    for (std::size_t k = 0; k < 4; ++k) {
      font[field + k] = static_cast<char>(offset >> (24 - 8 * k) & 0xFF);
    }
  }
}

// A 'ttcf' collection of the fonts, each with its table offsets moved to where it lies; stored
// is its numFonts, and extraOffsets are face offsets written after the fonts' own.
std::string Collection(std::vector<std::string> fonts, std::uint32_t stored,
                       const std::vector<std::uint32_t>& extraOffsets = {}) {
  // The extra offsets count towards the header's size, because the first font starts right after
  // the last of them: one font and two extra offsets put it at 12 + 4 * 3 = 24.
  const std::size_t offsets = fonts.size() + extraOffsets.size();
  std::size_t at = 12 + 4 * offsets;
  Bytes header;
  // stored is written as it is given, even where it differs from the number of offsets that
  // follow; seeds with a wrong numFonts depend on that.
  header.Tag("ttcf").U32(0x00010000).U32(stored);
  std::string body;
  for (std::string& font : fonts) {
    // The same position goes into the header and into the font's own table offsets, so both must
    // use at before it moves on.
    header.U32(static_cast<std::uint32_t>(at));
    MoveDirectory(font, static_cast<std::uint32_t>(at));
    // Rounds the length up to a multiple of 4, 5 becoming 8, so that the next font is aligned; the
    // header's size is already a multiple of 4. at has to grow by this padded length, not by the
    // original one.
    font.resize((font.size() + 3) & ~std::size_t{3}, '\0');
    body += font;
    at += font.size();
  }
  // These are written unchanged and point wherever the caller likes, with no font placed there.
  for (std::uint32_t offset : extraOffsets) header.U32(offset);
  return header.str() + body;
}

// version must be exactly four characters; any other length would shift the rest of the font.
std::string WithVersion(std::string font, std::string_view version) {
  font.replace(0, 4, version);
  return font;
}

// The options that read every font: each kind of FILE and face, several FILEs, collections as
// they stand and as the fuzzer's wrapper makes them, names and file names that would drive a
// terminal, and ReportOut's faults over several FILEs.
void AddEveryFont(std::vector<Seed>& seeds) {
  const std::string standard = StandardFont().Build();
  const std::string noOs2 = StandardFont().Remove("OS/2").Build();
  // fsSelection 0x0021 sets bit 0, italic, and bit 5, bold. The 'post' angle 0xFFF48000 is 16.16
  // fixed point for -11.5 degrees.
  Os2Fields boldFields;
  boldFields.usWeightClass = 700;
  boldFields.fsSelection = 0x0021;
  const std::string bold = StandardFont()
                               .Set("head", HeadTable(3))
                               .Set("OS/2", Os2Table(boldFields))
                               .Set("name", StandardNameTable("Sample", "Bold", "Sample Bold"))
                               .Set("post", PostTable({0x00010000, 0xFFF48000, 1}))
                               .Build();
  const std::string notAFont = "This file holds no font at all, only text.\n";

  for (const auto& [label, mode] : std::vector<std::pair<std::string, unsigned>>{
           {"any-font", kAnyFont}, {"json", kJson}, {"both", kBoth}}) {
    seeds.push_back(EveryFont("every-" + label + "-standard", mode, {{"font.ttf", standard}}));
    // The missing FILE stands between two that exist, so the run has to carry on after it.
    seeds.push_back(EveryFont("every-" + label + "-three-files", mode,
                              {{"a.ttf", standard}, {"gone.ttf", "", true}, {"c.ttf", bold}},
                              {.separator = true}));
    seeds.push_back(EveryFont("every-" + label + "-no-file", mode, {}));
  }
  seeds.push_back(EveryFont("every-any-font-other-locale", kAnyFont, {{"font.ttf", bold}}, {}, 0));
  seeds.push_back(EveryFont("every-json-not-a-font", kJson, {{"notes.txt", notAFont}}));
  // Three bytes, too few for even the four-byte tag that opens a font.
  seeds.push_back(EveryFont("every-any-font-short-file", kAnyFont, {{"short", "ttc"}}));
  // The length is given because the literal holds NULs. The five bytes are the version and the
  // first half of numTables.
  seeds.push_back(EveryFont("every-any-font-offset-table-cut", kAnyFont,
                            {{"cut.ttf", std::string("\0\1\0\0\0", 5)}}));
  // Keeps the offset table, four whole table records and 7 bytes of the fifth.
  seeds.push_back(EveryFont("every-json-directory-cut", kJson,
                            {{"cut.ttf", standard.substr(0, 12 + 16 * 4 + 7)}}));
  seeds.push_back(
      EveryFont("every-any-font-otto", kAnyFont, {{"cff.otf", WithVersion(noOs2, "OTTO")}}));
  seeds.push_back(EveryFont("every-json-true", kJson, {{"mac.ttf", WithVersion(bold, "true")}}));
  seeds.push_back(
      EveryFont("every-both-same-name-twice", kBoth, {{"same.ttf", standard}, {"same.ttf", bold}}));
  // The FILEs are named like options, and one like the "--" separator, so names and options have
  // to be told apart by more than their spelling.
  seeds.push_back(EveryFont("every-any-font-options-as-files", kAnyFont,
                            {{"--json", standard}, {"--", bold}, {"--help", standard}},
                            {.jsonFirst = true, .twice = true}));
  // sFamilyClass takes bytes 30 and 31 of 'OS/2', so keeping 31 bytes splits it.
  seeds.push_back(EveryFont("every-any-font-os2-cut", kAnyFont,
                            {{"cut.ttf", CutInLast(StandardFont(), "OS/2", Os2Table(), 31)}}));
  seeds.push_back(EveryFont("every-json-post-cut", kJson,
                            {{"cut.ttf", CutInLast(StandardFont(), "post", PostTable(), 7)}}));
  seeds.push_back(EveryFont("every-json-no-name-table", kJson,
                            {{"x.ttf", StandardFont().Remove("name").Build()}}));

  // Collections as they stand.
  const std::string three = Collection({standard, bold, noOs2}, 3);
  seeds.push_back(EveryFont("collection-three-faces-any-font", kAnyFont, {{"fonts.ttc", three}}));
  seeds.push_back(EveryFont("collection-three-faces-json", kJson, {{"fonts.ttc", three}}));
  // numFonts is 3: the real font and two bad offsets. Offset 4 points into the collection's own
  // header, and 0x7FFFFFFF far past the end.
  seeds.push_back(EveryFont("collection-bad-face", kAnyFont,
                            {{"bad.ttc", Collection({standard}, 3, {4, 0x7FFFFFFF})}}));
  // One offset is stored against a count of 4,294,967,295, so the count cannot be used as a size.
  seeds.push_back(
      EveryFont("collection-numfonts-huge", kJson, {{"huge.ttc", Collection({bold}, 0xFFFFFFFF)}}));
  seeds.push_back(EveryFont("collection-no-face", kAnyFont, {{"none.ttc", Collection({}, 0)}}));
  // Keeps the 12-byte header and half of the first face's offset.
  seeds.push_back(EveryFont("collection-header-cut", kJson, {{"cut.ttc", three.substr(0, 14)}}));

  // The wrapper: three faces on the one font, and one on bytes that are no font's offset table.
  FilesHeader wrapThree;
  wrapThree.wrapped = 1;
  wrapThree.wrapFaces = 3;
  seeds.push_back(EveryFont("wrapped-three-faces", kAnyFont, {{"w.ttc", bold}}, wrapThree));
  // Starts as a copy of wrapThree and then replaces its values. The second face's offset, 12, is
  // where the font's table records begin, just past its offset table.
  FilesHeader wrapSecond = wrapThree;
  wrapSecond.count = 2;
  wrapSecond.wrapped = 2;
  wrapSecond.wrapFaces = 2;
  wrapSecond.faceOffsets = {0, 12, 0};
  seeds.push_back(
      EveryFont("wrapped-second-file", kJson, {{"a.ttf", standard}, {"b.ttc", noOs2}}, wrapSecond));
  FilesHeader wrapHuge = wrapThree;
  wrapHuge.wrapFaces = 1;
  wrapHuge.hugeCount = true;
  seeds.push_back(EveryFont("wrapped-numfonts-huge", kBoth, {{"h.ttc", standard}}, wrapHuge));

  // Names and file names that would drive a terminal or reorder its line.
  const std::string hostileNames =
      StandardFont()
          .Set("name", NameTable({{1, Units({'A', 0x202E, 'B', 0x2066, 0x061C})},
                                  {2, Units({0x001B, '[', '2', 'J', 0x009B, 0xFFFD, 0xD800})},
                                  {4, Units({0xD83D, 0xDE00, 0x2028, 0x00E9, 0x0141, 0xDC00})}}))
          .Build();
  // Each set of names runs in both locales, since what can be shown as it stands may differ
  // between them.
  for (unsigned locale : {kUtf8, 0U}) {
    const std::string suffix = locale == kUtf8 ? "-utf8" : "-other";
    seeds.push_back(EveryFont("names-reordering-any-font" + suffix, kAnyFont,
                              {{"n.ttf", hostileNames}}, {}, locale));
    seeds.push_back(EveryFont("file-name-esc-rlo-any-font" + suffix, kAnyFont,
                              {{"\x1b[31m\xe2\x80\xae"
                                "fnt.ttf\r\n",
                                standard},
                               {"\xe2\x80\xae\x9b\xc2\x9b\xff.ttc", three}},
                              {}, locale));
  }
  seeds.push_back(EveryFont("names-reordering-json", kJson, {{"n.ttf", hostileNames}}));
  seeds.push_back(EveryFont("file-name-esc-rlo-json", kJson,
                            {{"\x1b[31m\xe2\x80\xae"
                              "fnt.ttf",
                              standard},
                             {"\xe2\x80\xae\xe2\x82\x41\xed\xa0\x80\x7f.ttc", three}}));

  // ReportOut's faults and pipes over several FILEs.
  const std::vector<FileSeed> two = {{"a.ttf", noOs2}, {"b.ttc", three}};
  // Flags for the same two FILEs, the second a collection of three faces, so that a later point
  // can fall after the first FILE's output has begun. Each entry runs as text and as JSON, which
  // makes 16 seeds.
  const std::vector<std::pair<std::string, unsigned>> runs = {
      {"pipe", kUtf8 | kPipe},
      {"terminal", kUtf8 | kTerminal},
      {"write-fails-mid", kUtf8 | kFailingWrite | Point(4)},
      {"reader-gone-mid", kUtf8 | kFailingWrite | Point(5)},
      {"zero-progress-terminal", kUtf8 | kTerminal | kZeroProgress | Point(4)},
      {"close-fails", kUtf8 | Point(2)},
      {"pipe-spool-refused", kUtf8 | kPipe | kRefusedBuffer | Point(1)},
      {"classic-buffer-refused", kUtf8 | kRefusedBuffer | Point(1)}};
  for (const auto& [label, flags] : runs) {
    seeds.push_back(EveryFont("every-any-font-" + label, kAnyFont, two, {}, flags));
    seeds.push_back(EveryFont("every-json-" + label, kJson, two, {}, flags));
  }
}

// An 'fvar' of these axes (tag, min, default, max, name ID) and instances (name ID, one
// coordinate for each axis), with a PostScript name ID for each instance when psNames is set.
struct AxisSeed {
  std::string_view tag;
  // In the axis's own units; FvarTable turns them into 16.16 fixed point.
  double min, value, max;
  unsigned nameId;
};
struct InstanceSeed {
  unsigned nameId;
  // Needs exactly one value for each axis: the record size in the table's header is worked out
  // from the number of axes, and a different count here would misalign the records after it.
  std::vector<double> coordinates;
  // 0xFFFF stands for no PostScript name. The value is written only when FvarTable is called with
  // psNames.
  unsigned psNameId = 0xFFFF;
};
// 16.16 fixed point: 400 becomes 0x01900000 and -0.5 becomes 0xFFFF8000. The step through int32_t
// is needed because converting a negative double straight to an unsigned type is undefined. The
// value must lie from -32,768 up to but not including 32,768.
std::uint32_t Fixed(double value) {
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(value * 65536));
}
// majorVersion is a parameter so that a seed can carry a version other than 1 over an otherwise
// well-formed table.
std::string FvarTable(const std::vector<AxisSeed>& axes, const std::vector<InstanceSeed>& instances,
                      bool psNames, unsigned majorVersion = 1) {
  const auto count = static_cast<unsigned>(axes.size());
  Bytes bytes;
  // The axes start at byte 16, right after this header, and each takes 20 bytes.
  bytes.U16(majorVersion).U16(0).U16(16).U16(2).U16(count).U16(20);
  // The size of an instance record: two 16-bit fields, four bytes for each axis and two more with
  // PostScript names. Three axes with names give 4 + 12 + 2 = 18. The loop below must write
  // exactly this many bytes for each instance.
  bytes.U16(static_cast<unsigned>(instances.size())).U16(4 + 4 * count + (psNames ? 2 : 0));
  for (const AxisSeed& a : axes) {
    bytes.Tag(a.tag).U32(Fixed(a.min)).U32(Fixed(a.value)).U32(Fixed(a.max)).U16(0).U16(a.nameId);
  }
  for (const InstanceSeed& i : instances) {
    bytes.U16(i.nameId).U16(0);
    for (double c : i.coordinates) bytes.U32(Fixed(c));
    if (psNames) bytes.U16(i.psNameId);
  }
  return bytes;
}

// Today's fonts: every name of a long name table, the permissions, a variable font's axes and
// instances, under --check with fonts whose bits, weights and names disagree; standard input,
// a directory, and web fonts the wrapper makes, whole and damaged.
void AddTodaysFonts(std::vector<Seed>& seeds) {
  const std::string longText(300, 'c');
  // The IDs from 256 up are the font's own, used by the 'fvar' below. ID 261 holds an escape
  // character, a right-to-left override and a lone surrogate, so an instance's name is as hostile
  // as a family's can be.
  std::vector<NameRecord> names = {{0, Utf16("Copyright " + longText)},
                                   {1, Utf16("Flex")},
                                   {2, Utf16("Regular")},
                                   {3, Utf16("1.000;TEST;Flex-Regular")},
                                   {4, Utf16("Flex Regular " + longText)},
                                   {5, Utf16("Version 1.000")},
                                   {6, Utf16("Flex-Regular")},
                                   {16, Utf16("Flex Typo")},
                                   {17, Utf16("SemiBold Condensed")},
                                   {21, Utf16("Flex WWS")},
                                   {22, Utf16("Italic")},
                                   {25, Utf16("FlexVar")},
                                   {256, Utf16("Weight")},
                                   {257, Utf16("Width")},
                                   {258, Utf16("Bold")},
                                   {259, Utf16("Light Condensed")},
                                   {260, Utf16("Flex-Bold")},
                                   {261, Units({0x001B, '[', 0x202E, 0xD800})}};
  Os2Fields fields;
  fields.fsSelection = 0x0080 | 0x0040;  // regular, typo metrics
  // Some values are wrong on purpose: name ID 999 of the third axis and of the last instance is
  // not in the name table, and the last instance asks for weight 1000 where the axis ends at 900.
  const std::string variable = StandardFont()
                                   .Set("name", NameTable(names))
                                   .Set("OS/2", Os2Table(fields))
                                   .Set("fvar", FvarTable({{"wght", 100, 400, 900, 256},
                                                           {"wdth", 75, 100, 125, 257},
                                                           {"slnt", -12, 0, 0, 999}},
                                                          {{258, {700, 100, -0.5}, 260},
                                                           {259, {300, 75, 0}},
                                                           {261, {1000, 112.5, 0}, 999}},
                                                          true))
                                   .Build();
  // Two axes share the tag 'wght', and both instances have a second coordinate outside that axis's
  // range of 1 to 3 in the first case, 500, and inside it in the other, 2.
  const std::string noPsNames =
      StandardFont()
          .Set("fvar", FvarTable({{"wght", 100, 700, 900, 256}, {"wght", 1, 2, 3, 256}},
                                 {{2, {400, 500}}, {17, {600, 2}}}, false))
          .Build();
  const std::string damagedFvar =
      StandardFont().Set("fvar", FvarTable({{"wght", 100, 400, 900, 256}}, {}, false, 2)).Build();
  // The cut falls in the only axis record: 16 bytes of header, then the tag, minimum and default,
  // and 2 of the maximum's 4 bytes.
  const std::string cutFvar = CutInLast(
      StandardFont(), "fvar", FvarTable({{"wght", 100, 400, 900, 256}}, {{2, {400}}}, false), 30);
  // Fonts whose bits, weight, width, angle, pitch and names disagree.
  Os2Fields broken;
  // Weight 500 stands against "bold" and "ExtraBold-Italic" in the names, width class 7, which is
  // expanded, against "Semi Condensed", and the italic bit against an angle of 0 in 'post'. The
  // full name does not begin with the family name either.
  broken.usWeightClass = 500;
  broken.usWidthClass = 7;
  broken.fsSelection = 0x0241;  // italic, regular, oblique
  broken.panose = {2, 11, 6, 9, 2, 2, 2, 2, 2, 4};
  const std::string disagreeing = StandardFont()
                                      .Set("head", HeadTable(1))
                                      .Set("OS/2", Os2Table(broken))
                                      .Set("name", NameTable({{1, Utf16("Cabin")},
                                                              {2, Utf16("bold")},
                                                              {4, Utf16("Other Semi Condensed")},
                                                              {17, Utf16("ExtraBold-Italic")}}))
                                      .Set("post", PostTable({0x00010000, 0, 1}))
                                      .Build();
  // This font and the next share family, style and the standard font's bits, and differ only in
  // their full names.
  const std::string medium =
      StandardFont().Set("name", StandardNameTable("Cabin", "Regular", "Cabin Medium")).Build();
  const std::string regular =
      StandardFont().Set("name", StandardNameTable("Cabin", "Regular", "Cabin Regular")).Build();

  for (const auto& [label, mode] :
       std::vector<std::pair<std::string, unsigned>>{{"any-font", kAnyFont}, {"json", kJson}}) {
    seeds.push_back(
        EveryFont("variable-" + label, mode, {{"flex.ttf", variable}, {"two.ttf", noPsNames}}));
    seeds.push_back(EveryFont("variable-" + label + "-damaged", mode,
                              {{"bad.ttf", damagedFvar}, {"cut.ttf", cutFvar}}));
    // check is the base for the seeds below: input copies it and adds standard input, while
    // directory starts afresh without --check.
    FilesHeader check;
    check.check = true;
    seeds.push_back(EveryFont("check-" + label + "-variable", mode,
                              {{"flex.ttf", variable}, {"two.ttf", noPsNames}}, check));
    seeds.push_back(EveryFont("check-" + label + "-disagreeing", mode,
                              {{"d.ttf", disagreeing}, {"m.ttf", medium}, {"r.ttf", regular}},
                              check));
    FilesHeader input = check;
    input.standardInput = true;
    // The first FILE comes from standard input and has an empty name, while the second has "-" as
    // its actual name.
    seeds.push_back(EveryFont("standard-input-" + label, mode,
                              {{"", regular}, {"-", medium}, {"after.ttf", noPsNames}}, input));
    FilesHeader directory;
    directory.directory = true;
    // The names are not in sorted order; one holds plain text, and one lies in a subdirectory and
    // has a collection's extension over a single font.
    seeds.push_back(EveryFont(
        "directory-" + label, mode,
        {{"b.ttf", medium}, {"a.txt", "no font here"}, {"sub/c.ttc", regular}}, directory));
    // The seed above keeps its own copy of the header, so this change reaches only the next one.
    directory.standardInput = true;
    seeds.push_back(EveryFont("directory-standard-input-" + label, mode,
                              {{"", noPsNames}, {"z.ttf", regular}, {"y.ttf", disagreeing}},
                              directory));
    for (unsigned kind : {1U, 2U, 3U}) {
      FilesHeader web;
      web.wrapped = 1;
      web.wrapKind = kind;
      // Only the third kind also runs under --check.
      web.check = kind == 3;
      const std::string name = "web-" + std::to_string(kind) + "-" + label;
      seeds.push_back(EveryFont(name, mode, {{"flex.woff", variable}, {"r.ttf", regular}}, web));
      // Changes the header after the whole seed was made from it. The first value is 40, 80 or 120
      // by kind.
      web.faceOffsets = {kind * 40, 0x5500, 0};  // a byte of the wrapper changed
      seeds.push_back(EveryFont(name + "-damaged", mode, {{"flex.woff", variable}}, web));
    }
  }
}

// Gathers the groups first and then the classic seeds one by one. The order has no effect on the
// corpus, as each seed gets its own output file.
std::vector<Seed> Seeds() {
  std::vector<Seed> seeds;
  // Makes a classic seed with Seed's defaults: a UTF-8 locale, a regular file named font.ttf and
  // no fault.
  auto add = [&](std::string name, std::string bytes) {
    seeds.push_back({std::move(name), std::move(bytes)});
  };
  AddFileNames(seeds);
  AddRuns(seeds);
  AddEveryFont(seeds);
  AddTodaysFonts(seeds);

  // Whole reports.
  add("report-standard", StandardFont().Build());
  {
    Os2Fields os2;
    os2.usWeightClass = 700;
    // Sets bits 0 to 6 together, so italic, bold and regular are claimed at once.
    os2.fsSelection = 0x007F;
    os2.panose = {5, 15, 11, 9, 2, 2, 2, 9, 2, 4};
    os2.familyClass = 14;
    add("report-bold-all-selection", StandardFont()
                                         .Set("head", HeadTable(0x0003))
                                         .Set("OS/2", Os2Table(os2))
                                         .Set("post", PostTable({0x00010000, 0xFFF40000, 1}))
                                         .Build());
  }
  // Six glyphs and six indices: two standard names, the first two stored names, a repeat of the
  // first, and 600, which asks for stored name 342 when there are three.
  add("report-post-2-names",
      StandardFont()
          .Set("maxp", MaxpTable(6))
          .Set("post", PostTable({0x00020000, 0x000C8000, 0}, {0, 3, 258, 259, 258, 600},
                                 {"space", "exclam", "quotedbl"}))
          .Build());
  // 'maxp' promises eight glyphs, but the table has indices for three.
  add("report-post-2-fewer-entries",
      StandardFont()
          .Set("maxp", MaxpTable(8))
          .Set("post", PostTable({0x00020000, 0, 0}, {0, 258, 259}, {"a", "b"}))
          .Build());
  // 34 bytes reach the end of the index count, 8 hold the four indices, 4 hold "one" with its
  // length byte, and 3 leave "two" without its last letter.
  add("report-post-2-name-cut",
      CutInLast(StandardFont().Set("maxp", MaxpTable(4)), "post",
                PostTable({0x00020000, 0, 0}, {0, 258, 259, 260}, {"one", "two", "three"}),
                34 + 8 + 4 + 3));
  // The count of indices takes bytes 32 and 33, so 33 bytes keep half of it.
  add("report-post-2-count-cut",
      CutInLast(StandardFont(), "post", PostTable({0x00020000, 0, 0}, {0}, {}), 33));
  add("report-no-post-table", StandardFont().Remove("post").Build());
  add("report-no-maxp", StandardFont().Remove("maxp").Build());
  // Keeps the four-byte version and one byte of numGlyphs.
  add("report-maxp-cut", CutInLast(StandardFont(), "maxp", MaxpTable(5), 5));
  // The third segment overlaps the first two, and the fourth ends before it starts and so covers
  // no code. Deltas wrap modulo 65,536: 0x20 + 0xFFE1 gives glyph 1, and in the last segment
  // 0xFFFF + 1 gives glyph 0.
  add("report-cmap-out-of-order", MicrosoftOnly(Format4Subtable({{0x60, 0x7A, 5},
                                                                 {0x20, 0x40, 0xFFE1},
                                                                 {0x30, 0x65, 7},
                                                                 {0x50, 0x40, 0},
                                                                 {0xFF00, 0xFFFF, 1}})));
  // An idRangeOffset counts bytes from its own entry. The first, 6, skips the three entries and
  // lands on glyph 10. The second skips 4 bytes to the array and 10 more over five glyphs, landing
  // on 20; its delta of 3 then makes 23, 24 and 25.
  add("report-cmap-id-range-offset",
      MicrosoftOnly(
          Format4Subtable({{0x41, 0x45, 0, 6}, {0x61, 0x63, 3, 4 + 10}, {0xFFFF, 0xFFFF, 1, 0}},
                          {10, 11, 12, 13, 14, 20, 21, 22})));
  // Encoding 0 of platform 3, with codes in the private use area: 0xF020 + 0x1000 wraps to glyph
  // 0x20.
  add("report-cmap-symbol-encoding",
      WithCmap(
          CmapTable({{1, 0, Format0Subtable(3)},
                     {3, 0, Format4Subtable({{0xF020, 0xF0FF, 0x1000}, {0xFFFF, 0xFFFF, 1}})}})));
  // Keeps the 4-byte header, one 8-byte record and 3 bytes of the second.
  add("load-10008-cmap-records-cut", CutInLast(StandardFont(), "cmap", StandardCmap(), 4 + 8 + 3));
  // Name ID 1 appears twice among the U.S. English records, and a German record stands before the
  // last of them, so the seed shows which record wins and where the reading ends.
  add("report-name-runs", StandardFont()
                              .Set("name", NameTable({{1, "Mac", 1, 0, 0},
                                                      {1, Utf16("First")},
                                                      {2, Utf16("Bold")},
                                                      {1, Utf16("Second")},
                                                      {3, Utf16("Unique")},
                                                      {4, Utf16("Second Bold")},
                                                      {1, Utf16("German"), 3, 0x0407},
                                                      {2, Utf16("Ignored")}}))
                              .Build());
  add("report-name-no-us-english",
      StandardFont().Set("name", NameTable({{1, Utf16("Deutsch"), 3, 0x0407}})).Build());
  // 6 bytes of header, 36 for three records and 12 for "Family" in UTF-16; the last 7 end in the
  // middle of the fourth letter of "Style".
  add("report-name-string-cut",
      CutInLast(StandardFont(), "name", StandardNameTable("Family", "Style", "Family Style"),
                6 + 36 + 12 + 7));
  add("report-name-records-cut",
      CutInLast(StandardFont(), "name", StandardNameTable(), 6 + 12 + 5));
  // Format and count are there, but not the storage offset.
  add("report-name-header-cut", CutInLast(StandardFont(), "name", StandardNameTable(), 4));
  add("report-no-name-table", StandardFont().Remove("name").Build());
  add("report-no-os2-table", StandardFont().Remove("OS/2").Build());
  add("report-head-outside-image", [] {
    FontBuilder font = StandardFont();
    std::string bytes = font.Build();
    // Depends on the order in which the builder lays out the tables. If that changes, the index 3
    // must change with it, or another table's offset is damaged.
    const std::size_t record = 12 + 16 * 3;  // OS/2, cmap, glyf, head
    bytes[record + 8] = '\x7F';              // head's offset far past the end
    return bytes;
  }());
  add("report-no-glyf-tag", StandardFont().Remove("glyf").Build());
  // macStyle takes bytes 44 and 45 of 'head', so one of its two bytes remains.
  add("report-head-cut", CutInLast(StandardFont(), "head", HeadTable(1), 45));
  // The cuts leave one byte of usWeightClass (5), usWidthClass (7), sFamilyClass (31) and
  // fsSelection (63); 42 ends exactly after the ten PANOSE bytes.
  for (std::size_t keep : {5u, 7u, 31u, 42u, 63u}) {
    add("report-os2-cut-" + std::to_string(keep),
        CutInLast(StandardFont(), "OS/2", Os2Table(), keep));
  }
  // Each cut takes the last byte of a four-byte field: italicAngle at 7 and isFixedPitch at 15.
  for (std::size_t keep : {7u, 15u}) {
    add("report-post-cut-" + std::to_string(keep),
        CutInLast(StandardFont(), "post", PostTable(), keep));
  }

  // Load failures, by code.
  add("load-empty", "");
  add("load-short", std::string("\x00\x01\x00", 3));
  add("load-10005-no-tags", "This file holds no font at all, only text.\n");
  // Two table records with known tags, but with offsets and lengths of 0.
  add("load-10005-tags-no-tables", [] {
    Bytes bytes;
    bytes.U32(0x00010000).U16(2).Zeros(6);
    bytes.Tag("head").U32(0).U32(0).U32(0).Tag("cmap").U32(0).U32(0).U32(0);
    return bytes.str();
  }());
  add("load-10006-two-missing", StandardFont().Remove("hhea").Remove("loca").Build());
  add("load-10006-directory-cut", [] {
    std::string bytes = StandardFont().Build();
    // Six whole records and 9 bytes of the seventh: its tag, its checksum and one byte of its
    // offset.
    bytes.resize(12 + 16 * 6 + 9);
    return bytes;
  }());
  add("load-10007-no-mac", WithCmap(CmapTable({{3, 1, Format4Subtable({{0x20, 0x7E, 1}})}})));
  add("load-10007-count-cut", CutInLast(StandardFont(), "cmap", StandardCmap(), 3));
  add("load-10008-mac-format", WithCmap(CmapTable({{1, 0, Bytes().U16(6).U16(10).Zeros(262)}})));
  // One record ends at byte 12, and 200 of the subtable's 262 bytes follow.
  add("load-10008-mac-cut",
      CutInLast(StandardFont(), "cmap", CmapTable({{1, 0, Format0Subtable()}}), 12 + 200));
  add("load-10009-no-microsoft", WithCmap(CmapTable({{1, 0, Format0Subtable()}})));
  add("load-10010-format-6", MicrosoftOnly(Bytes().U16(6).U16(10).U16(0).U16(0x20).U16(1).U16(3)));
  // 4 + 16 bytes of header and records, then the whole 262-byte Macintosh subtable. The last 20
  // bytes hold the format-4 header, both end codes and the padding, so the cut falls right before
  // the start codes.
  add("load-10010-arrays-cut",
      CutInLast(StandardFont(), "cmap",
                CmapTable({{1, 0, Format0Subtable()},
                           {3, 1, Format4Subtable({{0x20, 0x7E, 1}, {0xFFFF, 0xFFFF, 1}})}}),
                4 + 16 + 262 + 20));
  add("load-10010-glyph-place-outside",
      MicrosoftOnly(Format4Subtable({{0x20, 0x7E, 0, 0x4000}, {0xFFFF, 0xFFFF, 1}})));
  // The first segment is empty, and the second holds only the end marker 0xFFFF, so there is no
  // pair to keep.
  add("load-10011-empty", MicrosoftOnly(Format4Subtable({{0x50, 0x40, 0}, {0xFFFF, 0xFFFF, 1}})));
  {
    // 1,100 segments of 65,535 codes make about 72 million pairs. At 4 bytes each that is some 288
    // MB, far above the 64 MiB used below.
    std::vector<Segment> hostile(1100, Segment{0, 0xFFFE, 1});
    hostile.push_back({0xFFFF, 0xFFFF, 1});
    add("load-10012-hostile-segments", MicrosoftOnly(Format4Subtable(hostile)));
  }
  {
    // A map that just fits the heap beside the image, so that the glyph names do not.
    auto nearlyFull = [](std::uint32_t pairs) {
      // Builds a font whose segments add up to the given number of pairs: as many full segments of
      // 65,535 as fit, then one with the rest. pairs must not be a multiple of 65,535, as nothing
      // would be left and pairs - 1 would wrap round to a segment of 65,536 codes.
      std::vector<Segment> segments;
      for (; pairs >= 0xFFFF; pairs -= 0xFFFF) segments.push_back({0, 0xFFFE, 1});
      segments.push_back({0, static_cast<std::uint16_t>(pairs - 1), 1});
      segments.push_back({0xFFFF, 0xFFFF, 1});
      return StandardFont()
          .Set("maxp", MaxpTable(0xFFFF))
          .Set("cmap", CmapTable({{1, 0, Format0Subtable(1)}, {3, 1, Format4Subtable(segments)}}))
          .Build();
    };
    // 64 MiB at 4 bytes a pair: 16,777,216 pairs.
    constexpr std::uint32_t kHeapPairs = 64u * 1024 * 1024 / 4;
    // This first build only measures the font. Its size depends on the number of segments and not
    // on their lengths, and both builds have 255 full segments, one partial and the end marker, so
    // the size also holds for the font built next.
    const auto size = static_cast<std::uint32_t>(nearlyFull(kHeapPairs - 2000).size());
    // size / 4 is the image's size counted in pairs, and the 16 pairs taken off leave about 64
    // bytes free: the map fits beside the image, but little else does.
    add("load-10013-no-room-for-names", nearlyFull(kHeapPairs - size / 4 - 16));
  }
  add("load-10014-post-format-3",
      StandardFont().Set("post", PostTable({0x00030000, 0, 0})).Build());
  // Three bytes, one short of the table's four-byte format.
  add("load-10014-post-cut", CutInLast(StandardFont(), "post", PostTable(), 3));
  return seeds;
}

}  // namespace

// Writes each seed to DIR under its own name, replacing what was there. DIR must already exist, as
// fopen does not create it. The first failure ends the run with exit code 1 and leaves the seeds
// written so far; a wrong number of arguments gives 2.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_corpus DIR\n");
    return 2;
  }
  for (const Seed& seed : Seeds()) {
    const std::string path = std::string(argv[1]) + "/" + seed.name;
    const std::string input = Framed(seed);
    // Binary mode, so that newline bytes in the fonts are written unchanged.
    std::FILE* out = std::fopen(path.c_str(), "wb");
    // The result of fclose counts as well, because buffered bytes may reach the disk only then,
    // and a full disk would otherwise go unnoticed.
    if (out == nullptr || std::fwrite(input.data(), 1, input.size(), out) != input.size() ||
        std::fclose(out) != 0) {
      std::perror(path.c_str());
      return 1;
    }
  }
  return 0;
}
