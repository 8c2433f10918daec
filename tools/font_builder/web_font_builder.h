// Wraps tables into WOFF 1.0 and WOFF 2.0 files, for the tests and the fuzzer only: it links
// zlib's and Brotli's encoders, which fontskim itself never does.
#pragma once

#include <brotli/encode.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "font_builder/font_builder.h"

namespace fontskim::testing {

// Turns a built sfnt, or tables listed by hand, into web font files held in strings. TablesOf
// splits the sfnt into tags and bytes; WoffOf and Woff2FontOf put these into the table lists that
// Woff and Woff2 encode. WOFF 1.0 compresses table by table with zlib, while WOFF 2.0 joins the
// tables into one stream for Brotli. The 2.0 path has two steps, Woff2PartsOf and then Woff2With,
// so that a caller can change the directories or the stream in between.
inline constexpr std::uint32_t kTrueTypeFlavor = 0x00010000;

// Packs a tag big-endian, first character highest: "ttcf" gives 0x74746366. With more than four
// characters the earliest are shifted out.
constexpr std::uint32_t FlavorOf(std::string_view tag) {
  std::uint32_t value = 0;
  // The cast keeps a character of 0x80 or above from sign-extending over the bytes already packed.
  for (char c : tag) value = (value << 8) | static_cast<unsigned char>(c);
  return value;
}

struct WebTableSource {
  std::string tag;
  std::string bytes;
};

// The tables of a font built by FontBuilder, in its directory's order.
inline std::vector<WebTableSource> TablesOf(const std::string& sfnt) {
  // Neither reader checks bounds, so the sfnt must hold its full header and directory.
  auto u16 = [&](std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(sfnt[at]) << 8 |
                                 static_cast<unsigned char>(sfnt[at + 1]));
  };
  auto u32 = [&](std::size_t at) { return std::uint32_t{u16(at)} << 16 | u16(at + 2); };
  std::vector<WebTableSource> tables;
  const unsigned numTables = u16(4);
  for (unsigned n = 0; n < numTables; ++n) {
    // A 12-byte header, then 16-byte records: tag at 0, checksum at 4, offset at 8, length at 12.
    // The third record, n = 2, starts at 44.
    const std::size_t record = 12 + 16 * std::size_t{n};
    // The length in the record excludes padding, so the zeros FontBuilder adds after a table are
    // left behind.
    tables.push_back({sfnt.substr(record, 4), sfnt.substr(u32(record + 8), u32(record + 12))});
  }
  return tables;
}

inline std::string ZlibCompressed(std::string_view bytes) {
  // size is the buffer's capacity going in and the compressed length coming out, hence the resize
  // afterwards.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()), 9);
  out.resize(size);
  return out;
}

// window is the base-2 logarithm of Brotli's sliding window, so 16 means about 64 KiB.
inline std::string BrotliCompressed(std::string_view bytes, int quality = 5, int window = 16) {
  std::size_t size = BrotliEncoderMaxCompressedSize(bytes.size()) + 16;
  std::string out(size, '\0');
  BrotliEncoderCompress(quality, window, BROTLI_MODE_GENERIC, bytes.size(),
                        reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                        reinterpret_cast<std::uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

// ---- WOFF 1.0 ------------------------------------------------------------------------------

enum class WoffStore : std::uint8_t { kSmaller, kStored, kCompressed };

struct WoffTable {
  std::string tag;
  std::string bytes;
  WoffStore store = WoffStore::kSmaller;  // kSmaller: compressed where that is smaller
};

// Tables in directory order, their data after the directory on 4-byte boundaries.
inline std::string Woff(const std::vector<WoffTable>& tables,
                        std::uint32_t flavor = kTrueTypeFlavor) {
  std::vector<std::string> stored;
  for (const WoffTable& t : tables) {
    std::string compressed = ZlibCompressed(t.bytes);
    // kCompressed keeps the zlib form even where it is no smaller. Under kSmaller a tie is stored
    // raw, since WOFF marks an uncompressed table by equal stored and original lengths.
    const bool compress = t.store == WoffStore::kCompressed ||
                          (t.store == WoffStore::kSmaller && compressed.size() < t.bytes.size());
    stored.push_back(compress ? compressed : t.bytes);
  }
  auto padded = [](std::size_t size) { return (size + 3) & ~std::size_t{3}; };
  // The header is 44 bytes and each record 20, so the data starts on a 4-byte boundary for any
  // table count; ten tables give 244.
  std::size_t offset = 44 + 20 * tables.size();
  Bytes bytes;
  bytes.Tag("wOFF").U32(flavor).U32(0).U16(static_cast<unsigned>(tables.size())).U16(0);
  bytes.U32(0).U16(1).U16(0).U32(0).U32(0).U32(0).U32(0).U32(0);
  for (std::size_t n = 0; n < tables.size(); ++n) {
    bytes.Tag(tables[n].tag).U32(static_cast<std::uint32_t>(offset));
    // Stored length first, then original length, then a zero checksum.
    bytes.U32(static_cast<std::uint32_t>(stored[n].size()));
    bytes.U32(static_cast<std::uint32_t>(tables[n].bytes.size())).U32(0);
    // Must advance by the same padding that the final loop writes, or later offsets miss their
    // tables.
    offset += padded(stored[n].size());
  }
  for (const std::string& s : stored) bytes.Raw(s).Zeros(padded(s.size()) - s.size());
  return bytes;
}

// The flavor comes from the argument and is not read from the sfnt.
inline std::string WoffOf(const std::string& sfnt, WoffStore store = WoffStore::kSmaller,
                          std::uint32_t flavor = kTrueTypeFlavor) {
  std::vector<WoffTable> tables;
  for (auto& [tag, bytes] : TablesOf(sfnt)) tables.push_back({tag, bytes, store});
  return Woff(tables, flavor);
}

// ---- WOFF 2.0 ------------------------------------------------------------------------------

inline void UIntBase128(Bytes& bytes, std::uint32_t value) {
  // Counts the 7-bit groups needed, at least one, so zero still takes a byte. The limit of 5
  // covers 32 bits and is tested first, which keeps the shift below the width of the value.
  int groups = 1;
  while (groups < 5 && (value >> (7 * groups)) != 0) ++groups;
  // Highest group first, with the top bit set on each byte but the last: 300 becomes 0x82 0x2C.
  for (int g = groups - 1; g >= 0; --g) {
    bytes.U8(((value >> (7 * g)) & 0x7F) | (g > 0 ? 0x80 : 0));
  }
}

// Values below 253 take one byte; others take the marker 253 and two big-endian bytes, so 253
// itself becomes 253, 0, 253. Only the low 16 bits of a larger value survive.
inline void UInt255(Bytes& bytes, unsigned value) {
  if (value < 253) {
    bytes.U8(value);
  } else {
    bytes.U8(253).U16(value);
  }
}

struct Woff2Table {
  std::string tag;
  std::string bytes;  // as the font has them
  // The bytes the stream holds instead, for a transformed table (glyf, loca, hmtx).
  bool transformed = false;
  std::string transformedBytes = {};
  // 0xFFFFFFFF means "not set", so that length cannot itself be stated. Another value changes the
  // directory entry but not the stream.
  std::uint32_t statedLength = 0xFFFFFFFF;  // the origLength stated, when not the bytes' size
};

struct Woff2Face {
  std::uint32_t flavor = kTrueTypeFlavor;
  // Faces may name the same index, and so share a table.
  std::vector<unsigned> tables = {};  // indices into the directory
};

struct Woff2Font {
  std::uint32_t flavor = kTrueTypeFlavor;
  std::vector<Woff2Table> tables;
  std::vector<Woff2Face> faces;  // a collection's, with flavor 'ttcf'
};

inline const char* const kWoff2KnownTags[63] = {
    "cmap", "head", "hhea", "hmtx", "maxp", "name", "OS/2", "post", "cvt ", "fpgm", "glyf",
    "loca", "prep", "CFF ", "VORG", "EBDT", "EBLC", "gasp", "hdmx", "kern", "LTSH", "PCLT",
    "VDMX", "vhea", "vmtx", "BASE", "GDEF", "GPOS", "GSUB", "EBSC", "JSTF", "MATH", "CBDT",
    "CBLC", "COLR", "CPAL", "SVG ", "sbix", "acnt", "avar", "bdat", "bloc", "bsln", "cvar",
    "fdsc", "feat", "fmtx", "fvar", "gvar", "hsty", "just", "lcar", "mort", "morx", "opbd",
    "prop", "trak", "Zapf", "Silf", "Glat", "Gloc", "Feat", "Sill"};

// The header and the directories, and the stream's decoded bytes: a test can compress them as
// it likes, or damage them.
struct Woff2Parts {
  std::string directories;  // everything before the stream, totalCompressedSize unset
  std::string stream;       // the tables, uncompressed
};

// Writes the 48-byte header, one directory entry per table and, for a collection, its faces. The
// stream takes the tables in the same order without padding, since a reader finds each by adding
// up the lengths before it.
inline Woff2Parts Woff2PartsOf(const Woff2Font& font) {
  Bytes bytes;
  bytes.Tag("wOF2").U32(font.flavor).U32(0).U16(static_cast<unsigned>(font.tables.size()));
  bytes.U16(0).U32(0).U32(0).U16(1).U16(0).U32(0).U32(0).U32(0).U32(0).U32(0);
  std::string stream;
  for (const Woff2Table& t : font.tables) {
    // 63 is the largest value of the six index bits and says that the tag itself follows.
    unsigned index = 63;
    for (unsigned k = 0; k < 63; ++k) {
      if (t.tag == kWoff2KnownTags[k]) index = k;
    }
    const bool glyfOrLoca = t.tag == "glyf" || t.tag == "loca";
    // For glyf and loca version 0 means transformed and 3 means untouched; for other tables 0
    // means untouched. A plain glyf, index 10, gets the flag byte 0xCA, and a transformed hmtx,
    // index 3, gets 0x43.
    const unsigned version = glyfOrLoca ? (t.transformed ? 0 : 3) : (t.transformed ? 1 : 0);
    bytes.U8(index | (version << 6));
    if (index == 63) bytes.Tag(t.tag);
    UIntBase128(bytes, t.statedLength != 0xFFFFFFFF ? t.statedLength
                                                    : static_cast<std::uint32_t>(t.bytes.size()));
    // The second length is present just for transformed tables, where it gives the size of their
    // bytes in the stream.
    if (t.transformed) UIntBase128(bytes, static_cast<std::uint32_t>(t.transformedBytes.size()));
    stream += t.transformed ? t.transformedBytes : t.bytes;
  }
  // Faces are written only under the 'ttcf' flavor; with another flavor they are ignored.
  if (font.flavor == FlavorOf("ttcf")) {
    bytes.U32(0x00010000);
    UInt255(bytes, static_cast<unsigned>(font.faces.size()));
    for (const Woff2Face& face : font.faces) {
      UInt255(bytes, static_cast<unsigned>(face.tables.size()));
      bytes.U32(face.flavor);
      for (unsigned index : face.tables) UInt255(bytes, index);
    }
  }
  return {bytes, stream};
}

// The directories, then compressed as the stream: totalCompressedSize set to its size.
inline std::string Woff2With(std::string directories, const std::string& compressed) {
  const auto size = static_cast<std::uint32_t>(compressed.size());
  // Bytes 20 to 23 hold totalCompressedSize, big-endian, so directories must be at least 24 bytes
  // long. A size of 0x1234 is written as 00 00 12 34.
  for (unsigned b = 0; b < 4; ++b) {
    directories[20 + b] = static_cast<char>((size >> (24 - 8 * b)) & 0xFF);
  }
  return directories + compressed;
}

inline std::string Woff2(const Woff2Font& font) {
  const Woff2Parts parts = Woff2PartsOf(font);
  return Woff2With(parts.directories, BrotliCompressed(parts.stream));
}

// Tables stay untransformed and the flavor keeps its default, whatever the sfnt's own header says.
inline Woff2Font Woff2FontOf(const std::string& sfnt) {
  Woff2Font font;
  for (auto& [tag, bytes] : TablesOf(sfnt)) font.tables.push_back({tag, bytes});
  return font;
}

}  // namespace fontskim::testing
