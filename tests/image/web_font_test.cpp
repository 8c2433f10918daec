#include "image/web_font.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "font_builder/web_font_builder.h"
#include "image/web_font_parts.h"
#include "platform/fake/fake_platform.h"

namespace fontskim::image {
namespace {

using testing::FlavorOf;
using testing::Woff;
using testing::Woff2;
using testing::Woff2Font;
using testing::Woff2Parts;
using testing::Woff2PartsOf;
using testing::Woff2Table;
using testing::Woff2With;
using testing::WoffStore;
using testing::WoffTable;

constexpr LoadStatus kTooLarge = 10002;

std::span<const unsigned char> Span(const std::string& bytes) {
  return {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
}

// One web font opened on a fresh platform; the file is read where it lies, as a regular file is.
struct Opened {
  explicit Opened(const std::string& file, platform::FakeOptions options = {})
      : platform(std::move(options)) {
    FileBytes bytes = FileBytes::InMemory(Span(file));
    status = OpenWebFont(bytes, platform, state);
  }

  // The decoded bytes of face's table, or "damaged", or "absent".
  std::string Table(std::size_t face, WebTable which) const {
    const std::uint32_t decoded = state.faces.at(face).tables[static_cast<std::size_t>(which)];
    if (decoded == WebFace::kNotListed) return "absent";
    const DecodedTable& table = state.decoded.at(decoded);
    if (table.damaged) return "damaged";
    return {reinterpret_cast<const char*>(table.held.data()), table.held.size()};
  }

  platform::FakePlatform platform;
  WebFontState state;
  LoadStatus status = 0;
};

const std::string kName = testing::StandardNameTable("Web", "Bold", "Web Bold");
const std::string kHead = testing::HeadTable(1);
const std::string kOs2 = testing::Os2Table({.usWeightClass = 700});
const std::string kPost = testing::PostTable({.italicAngle = 0xFFF40000});
const std::string kMaxp = testing::MaxpTable(7);
const std::string kFvar = std::string(16, 'v');
// Tables the report never reads: large, so that holding one shows in the memory used.
const std::string kGlyf(std::size_t{256} * 1024, 'g');
const std::string kCmap = testing::StandardCmap();

std::vector<WoffTable> WoffTables(WoffStore store) {
  return {{"OS/2", kOs2, store},  {"cmap", kCmap, store}, {"fvar", kFvar, store},
          {"glyf", kGlyf, store}, {"head", kHead, store}, {"maxp", kMaxp, store},
          {"name", kName, store}, {"post", kPost, store}};
}

void ExpectEveryTable(const Opened& opened, std::size_t face = 0) {
  EXPECT_EQ(opened.Table(face, WebTable::kName), kName);
  EXPECT_EQ(opened.Table(face, WebTable::kHead), kHead);
  EXPECT_EQ(opened.Table(face, WebTable::kOs2), kOs2);
  EXPECT_EQ(opened.Table(face, WebTable::kPost), kPost);
  EXPECT_EQ(opened.Table(face, WebTable::kMaxp), kMaxp);
  EXPECT_EQ(opened.Table(face, WebTable::kFvar), kFvar);
}

// ---- WOFF 1.0 ------------------------------------------------------------------------------

struct FlavorCase {
  std::uint32_t flavor;
  WoffStore store;
};

class WoffFlavor : public ::testing::TestWithParam<FlavorCase> {};

TEST_P(WoffFlavor, DecodesOnlyTheTablesTheReportReads) {
  const Opened opened(Woff(WoffTables(GetParam().store), GetParam().flavor));
  ASSERT_EQ(opened.status, kLoaded);
  ASSERT_EQ(opened.state.faces.size(), 1U);
  EXPECT_FALSE(opened.state.collection);
  EXPECT_TRUE(opened.state.faces[0].isFont);
  ExpectEveryTable(opened);
  // 'glyf' and 'cmap' are neither inflated nor copied: only the six tables are held, and the
  // inflater's own state. (Built with kSmaller, the large 'glyf' is compressed and 'maxp' stored.)
  EXPECT_EQ(opened.state.decoded.size(), 6U);
  EXPECT_LT(opened.platform.peakBufferBytes(), kGlyf.size() / 2);
}

INSTANTIATE_TEST_SUITE_P(EachFlavorStoredAndCompressed, WoffFlavor,
                         ::testing::Values(FlavorCase{0x00010000, WoffStore::kStored},
                                           FlavorCase{0x00010000, WoffStore::kSmaller},
                                           FlavorCase{FlavorOf("true"), WoffStore::kStored},
                                           FlavorCase{FlavorOf("OTTO"), WoffStore::kSmaller}));

TEST(Woff, GivesEveryBufferBack) {
  Opened opened(Woff(WoffTables(WoffStore::kCompressed)));
  ASSERT_EQ(opened.status, kLoaded);
  EXPECT_GT(opened.platform.bufferBytes(), 0U);
  opened.state.GiveBack();
  EXPECT_EQ(opened.platform.bufferBytes(), 0U);
  EXPECT_TRUE(opened.state.decoded.empty());
}

TEST(Woff, FlavorOfNoFontIsNotAFont) {
  EXPECT_EQ(Opened(Woff(WoffTables(WoffStore::kSmaller), FlavorOf("ttcf"))).status, kNotAWebFont);
  EXPECT_EQ(Opened(Woff(WoffTables(WoffStore::kSmaller), FlavorOf("wOFF"))).status, kNotAWebFont);
}

TEST(Woff, TheLastEntryOfATagDecides) {
  const Opened opened(Woff({{"head", kHead}, {"head", testing::HeadTable(2)}}));
  EXPECT_EQ(opened.Table(0, WebTable::kHead), testing::HeadTable(2));
  EXPECT_EQ(opened.Table(0, WebTable::kName), "absent");
}

// The directory entry of the n-th table: its offset, compLength and origLength fields.
std::size_t EntryField(std::size_t n, std::size_t field) {
  return 44 + 20 * n + field;
}

void SetU32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (unsigned b = 0; b < 4; ++b)
    bytes[at + b] = static_cast<char>((value >> (24 - 8 * b)) & 0xFF);
}
std::uint32_t U32At(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (unsigned b = 0; b < 4; ++b) value = (value << 8) | static_cast<unsigned char>(bytes[at + b]);
  return value;
}

TEST(Woff, HeaderAndDirectoryWhollyInsideTheFile) {
  const std::string whole = Woff({{"name", kName, WoffStore::kStored}});
  // The header is 44 bytes, the one entry 20 more; the table's bytes follow.
  const std::string directoryOnly = Woff({});
  EXPECT_EQ(Opened(directoryOnly).status, kLoaded);
  EXPECT_EQ(Opened(directoryOnly.substr(0, 43)).status, kNotAWebFont);
  std::string cut = whole.substr(0, 64);
  SetU32(cut, EntryField(0, 8), 0);  // compLength 0: no bytes beyond the directory
  SetU32(cut, EntryField(0, 12), 0);
  EXPECT_EQ(Opened(cut).status, kLoaded);
  EXPECT_EQ(Opened(cut.substr(0, 63)).status, kNotAWebFont);
}

TEST(Woff, EveryEntrysStoredBytesLieInsideTheFileReadOrNot) {
  // 'cmap' is not read, but its bytes must lie inside the file all the same.
  std::string file = Woff({{"cmap", "abcd", WoffStore::kStored}, {"name", kName}});
  const std::uint32_t room =
      static_cast<std::uint32_t>(file.size()) - U32At(file, EntryField(0, 4));
  SetU32(file, EntryField(0, 8), room);
  SetU32(file, EntryField(0, 12), room);
  EXPECT_EQ(Opened(file).status, kLoaded);
  SetU32(file, EntryField(0, 8), room + 1);
  SetU32(file, EntryField(0, 12), room + 1);
  EXPECT_EQ(Opened(file).status, kNotAWebFont);
  // An offset past the end with no bytes is no byte outside.
  SetU32(file, EntryField(0, 4), static_cast<std::uint32_t>(file.size()));
  SetU32(file, EntryField(0, 8), 0);
  EXPECT_EQ(Opened(file).status, kLoaded);
  SetU32(file, EntryField(0, 4), static_cast<std::uint32_t>(file.size() + 1));
  EXPECT_EQ(Opened(file).status, kNotAWebFont);
}

// A WOFF whose one table, 'name', is changed by change; what the name reads as then.
struct DamageCase {
  const char* what;
  bool stored;
  std::string (*change)(std::string file);
  const char* expected;  // "whole", "damaged"
};

constexpr std::size_t kNameEntry = 0;

std::string CompressedName() {
  return Woff({{"name", kName, WoffStore::kCompressed}});
}
std::string StoredName() {
  return Woff({{"name", kName, WoffStore::kStored}});
}
std::uint32_t CompLength(const std::string& file) {
  return U32At(file, EntryField(kNameEntry, 8));
}
std::size_t StreamAt(const std::string& file) {
  return U32At(file, EntryField(kNameEntry, 4));
}

const DamageCase kWoffDamage[] = {
    {"as built", false, [](std::string f) { return f; }, "whole"},
    {"stored, compLength one more than origLength", true,
     [](std::string f) {
       SetU32(f, EntryField(kNameEntry, 8), CompLength(f) + 1);
       return f + "x";
     },
     "damaged"},
    {"the stream's last byte (of its Adler-32) changed", false,
     [](std::string f) {
       f[StreamAt(f) + CompLength(f) - 1] ^= 1;
       return f;
     },
     "damaged"},
    {"the stream cut by its last byte", false,
     [](std::string f) {
       SetU32(f, EntryField(kNameEntry, 8), CompLength(f) - 1);
       return f;
     },
     "damaged"},
    {"origLength one less than the stream gives", false,
     [](std::string f) {
       SetU32(f, EntryField(kNameEntry, 12), static_cast<std::uint32_t>(kName.size() - 1));
       return f;
     },
     "damaged"},
    {"origLength one more than the stream gives", false,
     [](std::string f) {
       SetU32(f, EntryField(kNameEntry, 12), static_cast<std::uint32_t>(kName.size() + 1));
       return f;
     },
     "damaged"},
    {"bytes after the stream's end, inside compLength", false,
     [](std::string f) {
       SetU32(f, EntryField(kNameEntry, 8), CompLength(f) + 3);
       return f + "xyz";
     },
     "whole"},
    {"a damaged first byte of the stream", false,
     [](std::string f) {
       f[StreamAt(f)] = 0;
       return f;
     },
     "damaged"},
};

class WoffDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(WoffDamage, ADamagedStreamIsADamagedTable) {
  const DamageCase& c = GetParam();
  const std::string file = c.change(c.stored ? StoredName() : CompressedName());
  const Opened opened(file);
  ASSERT_EQ(opened.status, kLoaded) << c.what;
  const std::string table = opened.Table(0, WebTable::kName);
  EXPECT_EQ(table == kName ? "whole" : table, std::string(c.expected)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Kinds, WoffDamage, ::testing::ValuesIn(kWoffDamage));

TEST(Woff, CompLengthEqualToOrigLengthIsStored) {
  // Bytes that are no zlib stream, stored: read as they are.
  const Opened opened(StoredName());
  EXPECT_EQ(opened.Table(0, WebTable::kName), kName);
}

TEST(Woff, MoreThan64MiBOfTablesReadIsRefusedBeforeDecoding) {
  constexpr std::uint32_t kMost = 64 * 1024 * 1024;
  std::string file = Woff({{"name", kName, WoffStore::kCompressed},
                           {"head", kHead, WoffStore::kCompressed},
                           {"glyf", "not read", WoffStore::kStored}});
  // 'glyf' is not read: its length does not count.
  SetU32(file, EntryField(2, 12), 0xFFFFFFFF);
  SetU32(file, EntryField(0, 12), kMost - static_cast<std::uint32_t>(kHead.size()));
  const Opened atTheLimit(file);
  EXPECT_EQ(atTheLimit.status, kLoaded);
  EXPECT_EQ(atTheLimit.Table(0, WebTable::kName), "damaged");  // it gives far less
  SetU32(file, EntryField(0, 12), kMost - static_cast<std::uint32_t>(kHead.size()) + 1);
  const Opened past(file);
  EXPECT_EQ(past.status, kTooLarge);
  EXPECT_EQ(past.platform.peakBufferBytes(), 0U);
}

TEST(Woff, RefusedMemoryIsAFileTooLarge) {
  for (std::size_t refused = 0; refused < 2; ++refused) {
    platform::FakeOptions options;
    options.refusedBuffer = refused;  // the table, then the inflater's state
    Opened opened(Woff({{"name", kName, WoffStore::kCompressed}}), options);
    EXPECT_EQ(opened.status, kTooLarge) << refused;
    EXPECT_EQ(opened.platform.bufferBytes(), 0U);
  }
}

// ---- WOFF 2.0 numbers ----------------------------------------------------------------------

struct NumberCase {
  std::vector<unsigned char> bytes;
  std::optional<std::uint32_t> value;
};

class Base128 : public ::testing::TestWithParam<NumberCase> {};
TEST_P(Base128, ReadsOrRefuses) {
  FileBytes bytes = FileBytes::InMemory(GetParam().bytes);
  web::Cursor cursor(bytes, 0);
  EXPECT_EQ(cursor.UIntBase128(), GetParam().value);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, Base128,
    ::testing::Values(NumberCase{{0x00}, 0}, NumberCase{{0x7F}, 127}, NumberCase{{0x81, 0x00}, 128},
                      NumberCase{{0x3F, 0xFF}, 63},
                      NumberCase{{0x80, 0x01}, std::nullopt},  // a leading zero byte
                      NumberCase{{0x8F, 0xFF, 0xFF, 0xFF, 0x7F}, 0xFFFFFFFF},
                      NumberCase{{0x90, 0x80, 0x80, 0x80, 0x00}, std::nullopt},        // 2^32
                      NumberCase{{0x81, 0x80, 0x80, 0x80, 0x80, 0x00}, std::nullopt},  // 6 bytes
                      NumberCase{{0x81, 0x80, 0x80, 0x80, 0x80}, std::nullopt},        // 5, unended
                      NumberCase{{0x81}, std::nullopt},                                // cut short
                      NumberCase{{}, std::nullopt}));

class Uint255 : public ::testing::TestWithParam<NumberCase> {};
TEST_P(Uint255, ReadsOrRefuses) {
  FileBytes bytes = FileBytes::InMemory(GetParam().bytes);
  web::Cursor cursor(bytes, 0);
  EXPECT_EQ(cursor.UInt255(), GetParam().value);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, Uint255,
    ::testing::Values(NumberCase{{0xFC}, 252}, NumberCase{{0xFF, 0x00}, 253},
                      NumberCase{{0xFF, 0xFB}, 504}, NumberCase{{0xFE, 0x00}, 506},
                      NumberCase{{0xFE, 0xFF}, 761}, NumberCase{{0xFD, 0x12, 0x34}, 0x1234},
                      NumberCase{{0xFD, 0x12}, std::nullopt}, NumberCase{{0xFE}, std::nullopt},
                      NumberCase{{0xFF}, std::nullopt}, NumberCase{{}, std::nullopt}));

// ---- WOFF 2.0 ------------------------------------------------------------------------------

Woff2Font EveryTable(std::uint32_t flavor = testing::kTrueTypeFlavor) {
  Woff2Font font;
  font.flavor = flavor;
  font.tables = {{"OS/2", kOs2},  {"cmap", kCmap},  {"fvar", kFvar},    {"glyf", kGlyf},
                 {"head", kHead}, {"hmtx", "hmtx"}, {"loca", "loca"},   {"maxp", kMaxp},
                 {"name", kName}, {"post", kPost},  {"zzzz", "own tag"}};
  return font;
}

class Woff2Flavor : public ::testing::TestWithParam<std::uint32_t> {};
TEST_P(Woff2Flavor, DecodesTheTablesTheReportReads) {
  const Opened opened(Woff2(EveryTable(GetParam())));
  ASSERT_EQ(opened.status, kLoaded);
  ASSERT_EQ(opened.state.faces.size(), 1U);
  ExpectEveryTable(opened);
  // 'glyf' lies before 'head' in the stream but is dropped, not kept.
  EXPECT_LT(opened.platform.peakBufferBytes() - opened.platform.bufferBytes(), kGlyf.size());
}
INSTANTIATE_TEST_SUITE_P(EachFlavor, Woff2Flavor,
                         ::testing::Values(0x00010000, FlavorOf("true"), FlavorOf("OTTO")));

TEST(Woff2, TransformedGlyfLocaAndHmtxAreSkipped) {
  Woff2Font font = EveryTable();
  for (Woff2Table& table : font.tables) {
    if (table.tag == "glyf" || table.tag == "hmtx") {
      table.transformed = true;
      table.transformedBytes = std::string(1000, 't');
    }
    if (table.tag == "loca") {
      table.transformed = true;
      table.transformedBytes.clear();  // a transformed 'loca' has no bytes of its own
    }
  }
  const Opened opened(Woff2(font));
  ASSERT_EQ(opened.status, kLoaded);
  ExpectEveryTable(opened);
}

TEST(Woff2, ANeededTableOfATransformNoReaderKnowsIsDamaged) {
  Woff2Font font = EveryTable();
  font.tables[4].transformed = true;  // 'head'
  font.tables[4].transformedBytes = "something else";
  const Opened opened(Woff2(font));
  EXPECT_EQ(opened.Table(0, WebTable::kHead), "damaged");
  EXPECT_EQ(opened.Table(0, WebTable::kName), kName);
}

TEST(Woff2, TheStreamIsDecodedOnlyAsFarAsTheLastTableRead) {
  // After 'post' comes a table that claims 2 GiB: the stream holds none of it, and it is never
  // reached.
  Woff2Font font = EveryTable();
  font.tables.push_back({"zzzy", "", false, "", 0x7FFFFFFF});
  const Opened opened(Woff2(font));
  ASSERT_EQ(opened.status, kLoaded);
  ExpectEveryTable(opened);
}

TEST(Woff2, ABombThatReallyExpandsIsDroppedInASmallWindow) {
  // 48 MiB of a dropped table before 'name': decoded through, never held.
  Woff2Font font;
  font.tables = {{"glyf", std::string(std::size_t{48} * 1024 * 1024, '\0')}, {"name", kName}};
  const Woff2Parts parts = Woff2PartsOf(font);
  const Opened opened(Woff2With(parts.directories, testing::BrotliCompressed(parts.stream, 1, 22)));
  ASSERT_EQ(opened.status, kLoaded);
  EXPECT_EQ(opened.Table(0, WebTable::kName), kName);
  // The name, the decoder's window of 4 MiB (for a moment beside the 2 MiB one it grew from) and
  // its tables.
  EXPECT_LT(opened.platform.peakBufferBytes(), std::uint64_t{7} * 1024 * 1024);
}

TEST(Woff2, StreamLengthsThatPass32BitsAreNoFont) {
  Woff2Font font = EveryTable();
  std::uint64_t before = 0;
  for (const Woff2Table& table : font.tables) before += table.bytes.size();
  font.tables.push_back({"zzzy", "", false, "", 0});
  font.tables.back().statedLength = static_cast<std::uint32_t>(0xFFFFFFFF - before);
  EXPECT_EQ(Opened(Woff2(font)).status, kLoaded);
  // Each length is a 32-bit number; the stream's would not be.
  font.tables.back().statedLength += 1;
  EXPECT_EQ(Opened(Woff2(font)).status, kNotAWebFont);
}

TEST(Woff2, MoreThan64MiBOfTablesReadIsRefusedBeforeDecoding) {
  Woff2Font font;
  font.tables = {{"head", kHead}, {"name", kName}};
  font.tables[1].statedLength = 64 * 1024 * 1024 - static_cast<std::uint32_t>(kHead.size());
  const Opened atTheLimit(Woff2(font));
  EXPECT_EQ(atTheLimit.status, kLoaded);
  EXPECT_EQ(atTheLimit.Table(0, WebTable::kHead), kHead);
  EXPECT_EQ(atTheLimit.Table(0, WebTable::kName), "damaged");  // the stream ends early
  font.tables[1].statedLength += 1;
  const Opened past(Woff2(font));
  EXPECT_EQ(past.status, kTooLarge);
  EXPECT_EQ(past.platform.peakBufferBytes(), 0U);
}

// Bytes no encoder can shorten: the stream holds them as they are, in order.
std::string Incompressible(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 12345;
  for (char& byte : bytes) {
    state = state * 1103515245 + 12345;
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

TEST(Woff2, TablesTheStreamGaveWholeBeforeADamageAreRead) {
  Woff2Font font;
  font.tables = {
      {"head", kHead}, {"glyf", Incompressible(std::size_t{256} * 1024)}, {"name", kName}};
  const Woff2Parts parts = Woff2PartsOf(font);
  const std::string compressed = testing::BrotliCompressed(parts.stream, 5, 16);
  // Cut inside 'glyf': 'head' was given, 'name' not.
  const Opened cut(Woff2With(parts.directories, compressed.substr(0, compressed.size() / 2)));
  ASSERT_EQ(cut.status, kLoaded);
  EXPECT_EQ(cut.Table(0, WebTable::kHead), kHead);
  EXPECT_EQ(cut.Table(0, WebTable::kName), "damaged");
}

TEST(Woff2, ADamagedStreamDamagesTheTablesItHasNotGiven) {
  Woff2Font font;
  font.tables = {{"head", kHead}, {"name", kName}};
  // A first meta-block header whose reserved bit is set: no decoder goes on from it.
  const Opened opened(Woff2With(Woff2PartsOf(font).directories, std::string{"\x1c", 1}));
  ASSERT_EQ(opened.status, kLoaded);
  EXPECT_EQ(opened.Table(0, WebTable::kHead), "damaged");
  EXPECT_EQ(opened.Table(0, WebTable::kName), "damaged");
}

TEST(Woff2, AStreamThatEndsBeforeItsTablesDoIsDamaged) {
  Woff2Font font;
  font.tables = {{"head", kHead}, {"name", kName}};
  Woff2Parts parts = Woff2PartsOf(font);
  // The stream gives one byte less than the tables' lengths.
  parts.stream.pop_back();
  const Opened opened(Woff2With(parts.directories, testing::BrotliCompressed(parts.stream)));
  EXPECT_EQ(opened.Table(0, WebTable::kHead), kHead);
  EXPECT_EQ(opened.Table(0, WebTable::kName), "damaged");
}

TEST(Woff2, HeaderDirectoriesAndStreamWhollyInsideTheFile) {
  Woff2Font font;
  font.tables = {{"name", kName}};
  const std::string file = Woff2(font);
  EXPECT_EQ(Opened(file).status, kLoaded);
  // The stream's last byte cut: the stream does not lie inside the file.
  EXPECT_EQ(Opened(file.substr(0, file.size() - 1)).status, kNotAWebFont);
  // The header is 48 bytes; the one entry is 2 more (flags, a one-byte length).
  Woff2Font empty;
  const Woff2Parts none = Woff2PartsOf(empty);
  EXPECT_EQ(Opened(Woff2With(none.directories, "")).status, kLoaded);
  EXPECT_EQ(Opened(none.directories.substr(0, 47)).status, kNotAWebFont);
  const Woff2Parts one = Woff2PartsOf(font);
  ASSERT_EQ(one.directories.size(), 50U);
  EXPECT_EQ(Opened(Woff2With(one.directories, "")).status, kLoaded);  // its table damaged
  EXPECT_EQ(Opened(Woff2With(one.directories.substr(0, 49), "")).status, kNotAWebFont);
}

TEST(Woff2, AMalformedLengthIsNoFont) {
  Woff2Font font;
  font.tables = {{"name", kName}};
  std::string directories = Woff2PartsOf(font).directories;
  directories.insert(49, "\x80");  // a leading zero byte before the length
  EXPECT_EQ(Opened(Woff2With(directories, testing::BrotliCompressed(kName))).status, kNotAWebFont);
}

TEST(Woff2, OtherFlavorsAreNoFont) {
  EXPECT_EQ(Opened(Woff2(EveryTable(FlavorOf("wOF2")))).status, kNotAWebFont);
}

// ---- WOFF 2.0 collections ------------------------------------------------------------------

Woff2Font Collection() {
  Woff2Font font;
  font.flavor = FlavorOf("ttcf");
  const std::string otherName = testing::StandardNameTable("Web", "Italic", "Web Italic");
  font.tables = {{"OS/2", kOs2},  {"glyf", kGlyf},     {"head", kHead},
                 {"name", kName}, {"name", otherName}, {"post", kPost}};
  // The faces share 'OS/2', 'head' and 'post', each in an order of its own.
  font.faces = {{testing::kTrueTypeFlavor, {0, 1, 2, 3, 5}},
                {FlavorOf("OTTO"), {5, 4, 2, 0}},
                {FlavorOf("ttcf"), {0}}};
  return font;
}

TEST(Woff2Collection, FacesShareAndReorderTables) {
  const Opened opened(Woff2(Collection()));
  ASSERT_EQ(opened.status, kLoaded);
  EXPECT_TRUE(opened.state.collection);
  ASSERT_EQ(opened.state.faces.size(), 3U);
  EXPECT_EQ(opened.Table(0, WebTable::kName), kName);
  EXPECT_EQ(opened.Table(1, WebTable::kName),
            testing::StandardNameTable("Web", "Italic", "Web Italic"));
  for (std::size_t face = 0; face < 2; ++face) {
    EXPECT_TRUE(opened.state.faces[face].isFont);
    EXPECT_EQ(opened.Table(face, WebTable::kHead), kHead);
    EXPECT_EQ(opened.Table(face, WebTable::kOs2), kOs2);
    EXPECT_EQ(opened.Table(face, WebTable::kPost), kPost);
    EXPECT_EQ(opened.Table(face, WebTable::kMaxp), "absent");
  }
  // A face whose flavor is not a font's reads nothing.
  EXPECT_FALSE(opened.state.faces[2].isFont);
  // Each shared table once: OS/2, head, post and the two names.
  EXPECT_EQ(opened.state.decoded.size(), 5U);
}

TEST(Woff2Collection, AnIndexPastTheDirectoryIsNoFont) {
  Woff2Font font = Collection();
  font.faces[1].tables.push_back(5);  // the last entry
  EXPECT_EQ(Opened(Woff2(font)).status, kLoaded);
  font.faces[1].tables.push_back(6);
  EXPECT_EQ(Opened(Woff2(font)).status, kNotAWebFont);
}

TEST(Woff2Collection, NoFaceOrACutDirectoryIsNoFont) {
  Woff2Font font = Collection();
  font.faces.clear();
  EXPECT_EQ(Opened(Woff2(font)).status, kNotAWebFont);
  // The collection directory cut by its last byte, the last face's last index.
  const Woff2Parts parts = Woff2PartsOf(Collection());
  const std::string compressed = testing::BrotliCompressed(parts.stream);
  EXPECT_EQ(Opened(Woff2With(parts.directories, compressed)).status, kLoaded);
  std::string cut = parts.directories;
  cut.pop_back();
  EXPECT_EQ(Opened(cut).status, kNotAWebFont);
}

TEST(Woff2Collection, TheSharedLimitCountsEachTableOnce) {
  Woff2Font font = Collection();
  // 'OS/2', read by both faces, stated at most once within 64 MiB.
  std::uint32_t rest = 0;
  for (const unsigned t : {2U, 3U, 4U, 5U}) {
    rest += static_cast<std::uint32_t>(font.tables[t].bytes.size());
  }
  font.tables[0].statedLength = 64 * 1024 * 1024 - rest;
  EXPECT_EQ(Opened(Woff2(font)).status, kLoaded);
  font.tables[0].statedLength += 1;
  EXPECT_EQ(Opened(Woff2(font)).status, kTooLarge);
}

// ---- both ----------------------------------------------------------------------------------

TEST(WebFont, SignaturesAndShortFiles) {
  struct Case {
    std::string bytes;
    bool web;
  };
  for (const Case& c : {Case{"wOFF", true}, Case{"wOF2", true}, Case{"wOF", false},
                        Case{"wOFx", false}, Case{"OTTO", false}}) {
    FileBytes bytes = FileBytes::InMemory(Span(c.bytes));
    EXPECT_EQ(IsWebFont(bytes), c.web) << c.bytes;
    if (c.web) {
      EXPECT_EQ(Opened(c.bytes).status, kNotAWebFont) << c.bytes;
    }
  }
}

}  // namespace
}  // namespace fontskim::image
