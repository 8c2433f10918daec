// WOFF 2.0: a header, a directory of variable-length entries, for a collection a directory of its
// faces, and every table in one Brotli stream, one after another.
#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "image/image_bytes.h"
#include "image/web_font_parts.h"

namespace fontskim::image::web {
namespace {

constexpr std::uint64_t kHeaderSize = 48;
constexpr std::uint64_t kFlavorOffset = 4;
constexpr std::uint64_t kNumTablesOffset = 12;
constexpr std::uint64_t kTotalCompressedSizeOffset = 20;

// The tags an entry names by their index; 63 is a tag of its own, stored after the flags.
constexpr std::array<const char*, 63> kKnownTags = {
    "cmap", "head", "hhea", "hmtx", "maxp", "name", "OS/2", "post", "cvt ", "fpgm", "glyf",
    "loca", "prep", "CFF ", "VORG", "EBDT", "EBLC", "gasp", "hdmx", "kern", "LTSH", "PCLT",
    "VDMX", "vhea", "vmtx", "BASE", "GDEF", "GPOS", "GSUB", "EBSC", "JSTF", "MATH", "CBDT",
    "CBLC", "COLR", "CPAL", "SVG ", "sbix", "acnt", "avar", "bdat", "bloc", "bsln", "cvar",
    "fdsc", "feat", "fmtx", "fvar", "gvar", "hsty", "just", "lcar", "mort", "morx", "opbd",
    "prop", "trak", "Zapf", "Silf", "Glat", "Gloc", "Feat", "Sill"};
constexpr std::uint8_t kTagIndexMask = 0x3F;
constexpr std::uint8_t kOwnTag = 63;
constexpr int kTransformShift = 6;
// 'glyf' and 'loca' are transformed unless their version is 3; every other table unless it is 0.
constexpr std::uint8_t kNullTransformOfGlyf = 3;

constexpr std::uint32_t KnownTag(std::uint8_t index) {
  const char* tag = kKnownTags[index];
  return (std::uint32_t{static_cast<unsigned char>(tag[0])} << 24) |
         (std::uint32_t{static_cast<unsigned char>(tag[1])} << 16) |
         (std::uint32_t{static_cast<unsigned char>(tag[2])} << 8) |
         std::uint32_t{static_cast<unsigned char>(tag[3])};
}

struct Entry {
  std::uint32_t tag = 0;
  std::uint32_t origLength = 0;
  std::uint32_t streamOffset = 0;  // where it starts in the decoded stream
  std::uint32_t streamLength = 0;  // its transformLength when transformed
  bool transformed = false;
};

struct Directory {
  std::vector<Entry> entries;
  // For each face: its flavor is a font's, and the entry of each of the report's tables.
  std::vector<WebFace> faces;
  std::uint64_t streamStart = 0;
  std::uint32_t streamSize = 0;
};

// The entries, one after another: their lengths give each table's place in the stream, whose
// length must stay a 32-bit number.
bool ReadEntries(Cursor& cursor, std::uint16_t numTables, Directory& directory) {
  directory.entries.reserve(numTables);
  std::uint64_t streamEnd = 0;
  for (std::uint16_t n = 0; n < numTables; ++n) {
    const std::optional<std::uint8_t> flags = cursor.U8();
    if (!flags) return false;
    const auto index = static_cast<std::uint8_t>(*flags & kTagIndexMask);
    const std::optional<std::uint32_t> tag = index == kOwnTag ? cursor.U32() : KnownTag(index);
    const std::optional<std::uint32_t> origLength = cursor.UIntBase128();
    if (!tag || !origLength) return false;
    const auto version = static_cast<std::uint8_t>(*flags >> kTransformShift);
    const bool glyfOrLoca = *tag == Tag("glyf") || *tag == Tag("loca");
    const bool transformed = glyfOrLoca ? version != kNullTransformOfGlyf : version != 0;
    std::optional<std::uint32_t> streamLength = origLength;
    if (transformed) streamLength = cursor.UIntBase128();
    if (!streamLength) return false;
    if (streamEnd + *streamLength > UINT32_MAX) return false;
    directory.entries.push_back(
        {*tag, *origLength, static_cast<std::uint32_t>(streamEnd), *streamLength, transformed});
    streamEnd += *streamLength;
  }
  return true;
}

// One face's tables, by entry; of several with a tag the last decides.
void ChooseTable(const Directory& directory, std::uint32_t entry, WebFace& face) {
  if (const auto which = ReadTableOf(directory.entries[entry].tag)) {
    face.tables[static_cast<std::size_t>(*which)] = entry;
  }
}

bool ReadCollectionDirectory(Cursor& cursor, Directory& directory) {
  const std::optional<std::uint32_t> version = cursor.U32();
  const std::optional<std::uint16_t> numFonts = cursor.UInt255();
  if (!version || !numFonts || *numFonts == 0) return false;
  directory.faces.resize(*numFonts);
  for (WebFace& face : directory.faces) {
    const std::optional<std::uint16_t> numTables = cursor.UInt255();
    const std::optional<std::uint32_t> flavor = cursor.U32();
    if (!numTables || !flavor) return false;
    face.isFont = IsFontFlavor(*flavor);
    for (std::uint16_t n = 0; n < *numTables; ++n) {
      const std::optional<std::uint16_t> entry = cursor.UInt255();
      if (!entry || *entry >= directory.entries.size()) return false;
      ChooseTable(directory, *entry, face);
    }
  }
  return true;
}

LoadStatus ReadDirectory(FileBytes& bytes, Directory& directory, bool& collection) {
  if (!bytes.Read(0, kHeaderSize)) return kNotAWebFont;
  const std::uint32_t flavor = bytes.U32(kFlavorOffset).value_or(0);
  const std::uint16_t numTables = bytes.U16(kNumTablesOffset).value_or(0);
  directory.streamSize = bytes.U32(kTotalCompressedSizeOffset).value_or(0);
  Cursor cursor(bytes, kHeaderSize);
  if (!ReadEntries(cursor, numTables, directory)) return kNotAWebFont;
  collection = flavor == kCollectionFlavor;
  if (collection) {
    if (!ReadCollectionDirectory(cursor, directory)) return kNotAWebFont;
  } else {
    if (!IsFontFlavor(flavor)) return kNotAWebFont;
    WebFace& face = directory.faces.emplace_back();
    face.isFont = true;
    for (std::uint32_t entry = 0; entry < numTables; ++entry) ChooseTable(directory, entry, face);
  }
  directory.streamStart = cursor.at();
  if (!Fits(directory.streamStart, directory.streamSize, bytes.size())) return kNotAWebFont;
  return kLoaded;
}

// A table kept from the stream: its place there and where its bytes go.
struct Kept {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  DecodedTable* table = nullptr;
};

enum class Outcome : std::uint8_t { kDone, kRefused };

// Decodes the stream as far as the end of the last table kept, taking the decoder's output a
// piece at a time: a kept table's bytes are copied into it, the others dropped. Every table the
// stream gave whole is left undamaged, the others damaged.
Outcome DecodeStream(FileBytes& bytes, platform::Platform& platform, const Directory& directory,
                     std::span<Kept> kept) {
  if (kept.empty()) return Outcome::kDone;
  DecoderMemory memory(platform);
  BrotliDecoderState* decoder =
      BrotliDecoderCreateInstance(DecoderMemory::Obtain, DecoderMemory::Return, &memory);
  if (decoder == nullptr) return Outcome::kRefused;

  std::size_t next = 0;  // the first kept table not yet whole
  std::uint64_t position = 0;
  std::uint64_t given = 0;
  std::size_t availableIn = 0;
  const std::uint8_t* nextIn = nullptr;
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT;
  for (;;) {
    while (next < kept.size() && position >= kept[next].end) kept[next++].table->damaged = false;
    if (next == kept.size()) break;
    if (BrotliDecoderHasMoreOutput(decoder) == BROTLI_TRUE) {
      const Kept& table = kept[next];
      const bool inside = position >= table.start;
      std::size_t size = static_cast<std::size_t>((inside ? table.end : table.start) - position);
      const std::uint8_t* output = BrotliDecoderTakeOutput(decoder, &size);
      if (inside) {
        const std::span<unsigned char> into =
            table.table->held.subspan(static_cast<std::size_t>(position - table.start), size);
        std::copy_n(output, size, into.begin());
      }
      position += size;
      continue;
    }
    if (result == BROTLI_DECODER_RESULT_SUCCESS || result == BROTLI_DECODER_RESULT_ERROR) break;
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT && availableIn == 0) {
      if (given == directory.streamSize) break;  // the stream ends early
      const std::uint64_t count =
          std::min<std::uint64_t>(kInputPiece, directory.streamSize - given);
      const auto piece = bytes.Read(directory.streamStart + given, count);
      if (!piece) break;
      nextIn = piece->data();
      availableIn = piece->size();
      given += count;
    }
    const std::size_t before = availableIn;
    std::size_t availableOut = 0;
    result = BrotliDecoderDecompressStream(decoder, &availableIn, &nextIn, &availableOut, nullptr,
                                           nullptr);
    // A decoder that neither takes input nor gives output would be asked again for ever.
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT && availableIn == before &&
        BrotliDecoderHasMoreOutput(decoder) != BROTLI_TRUE) {
      break;
    }
  }
  BrotliDecoderDestroyInstance(decoder);
  return memory.refused() ? Outcome::kRefused : Outcome::kDone;
}

}  // namespace

LoadStatus OpenWoff2(FileBytes& bytes, platform::Platform& platform, WebFontState& state) {
  Directory directory;
  if (const LoadStatus status = ReadDirectory(bytes, directory, state.collection);
      status != kLoaded) {
    return status;
  }

  // Each entry some face reads is decoded once, however many faces share it.
  std::vector<std::uint32_t> decodedOf(directory.entries.size(), WebFace::kNotListed);
  std::vector<std::uint32_t> decodedEntries;
  std::uint64_t total = 0;
  for (WebFace& face : directory.faces) {
    for (std::uint32_t& entry : face.tables) {
      if (!face.isFont) entry = WebFace::kNotListed;
      if (entry == WebFace::kNotListed) continue;
      if (decodedOf[entry] == WebFace::kNotListed) {
        decodedOf[entry] = static_cast<std::uint32_t>(decodedEntries.size());
        decodedEntries.push_back(entry);
        total += directory.entries[entry].origLength;
      }
      entry = decodedOf[entry];
    }
  }
  if (total > kMostDecodedBytes) return kImageTooLarge;

  // A table of a transform no reader knows is not the table: damaged, and not kept.
  state.decoded.reserve(decodedEntries.size());
  std::vector<Kept> kept;
  for (const std::uint32_t e : decodedEntries) {
    const Entry& entry = directory.entries[e];
    if (entry.transformed) {
      state.decoded.emplace_back().damaged = true;
      continue;
    }
    if (!HoldTable(state, platform, entry.origLength)) return kImageTooLarge;
    state.decoded.back().damaged = true;  // until the stream gives it whole
    kept.push_back({entry.streamOffset, std::uint64_t{entry.streamOffset} + entry.streamLength,
                    &state.decoded.back()});
  }
  std::ranges::sort(kept, {}, &Kept::start);
  if (DecodeStream(bytes, platform, directory, kept) == Outcome::kRefused) return kImageTooLarge;
  state.faces = std::move(directory.faces);
  return kLoaded;
}

}  // namespace fontskim::image::web
