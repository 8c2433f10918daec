#include "truetype/char_map.h"

#include <algorithm>
#include <array>

#include "truetype/load_status.h"

namespace fontskim::truetype {
namespace {

using image::FileBytes;

// 'cmap' header and encoding records.
constexpr std::uint64_t kCmapNumTablesOffset = 2;
constexpr std::uint64_t kCmapFirstRecordOffset = 4;
constexpr std::uint64_t kEncodingRecordSize = 8;
constexpr std::size_t kEncodingSubtableOffset = 4;

constexpr std::uint16_t kMacPlatform = 1;
constexpr std::uint16_t kMacRomanEncoding = 0;
constexpr std::uint16_t kMicrosoftPlatform = 3;
constexpr std::uint16_t kUnicodeBmpEncoding = 1;
constexpr std::uint16_t kSymbolEncoding = 0;

// Format-0 subtable: its format, length and language, then one glyph byte for each code.
constexpr std::uint64_t kFormat0Size = 6 + 256;

// Format-4 subtable: a header, then four arrays of one 16-bit entry per segment, the first two
// apart by a reserved pad; the arrays' places follow from the segment count.
constexpr std::uint64_t kFormat4SegCountX2Offset = 6;
constexpr std::uint64_t kFormat4EndCountOffset = 14;
constexpr std::uint64_t StartCountOffset(std::uint64_t segCount) {
  return kFormat4EndCountOffset + 2 + 2 * segCount;
}
constexpr std::uint64_t IdRangeOffsetOffset(std::uint64_t segCount) {
  return StartCountOffset(segCount) + 4 * segCount;
}
constexpr std::uint64_t GlyphIdArrayOffset(std::uint64_t segCount) {
  return IdRangeOffsetOffset(segCount) + 2 * segCount;
}

constexpr std::uint32_t kNoCharacter = 0xFFFF;

// The subtable of the first encoding record with these numbers, as an offset in the file taken
// modulo 2^64: the record's offset is signed, and one before the file's start reads nothing. None
// when no record that lies wholly inside the file has them; a record count cut by the file's end
// means no record at all.
std::optional<std::uint64_t> FindSubtable(FileBytes& bytes, std::uint64_t cmap,
                                          std::uint16_t platformId, std::uint16_t encodingId) {
  const std::optional<std::uint16_t> numTables = bytes.U16(cmap + kCmapNumTablesOffset);
  if (!numTables) return std::nullopt;
  for (std::uint64_t i = 0; i < *numTables; ++i) {
    const auto record =
        bytes.Read(cmap + kCmapFirstRecordOffset + kEncodingRecordSize * i, kEncodingRecordSize);
    if (!record) return std::nullopt;
    if (image::BigEndian16(*record, 0) == platformId &&
        image::BigEndian16(*record, 2) == encodingId) {
      const auto offset =
          static_cast<std::int32_t>(image::BigEndian32(*record, kEncodingSubtableOffset));
      return cmap + static_cast<std::uint64_t>(std::int64_t{offset});
    }
  }
  return std::nullopt;
}

// The highest glyphIdArray place a segment of count codes reads, from its idRangeOffset entry:
// its last code's, unless the places pass 65,535 and wrap round to 0; they have then read the
// highest place below 65,536 of their parity.
std::uint32_t HighestPlace(std::uint32_t idRangeOffset, std::uint32_t count) {
  const std::uint32_t lastPlace = idRangeOffset + 2 * (count - 1);
  return std::min(lastPlace, 0xFFFEu | (idRangeOffset & 1));
}

// What the segments of a format-4 subtable give: how many pairs, counted from the segments'
// bounds, so that a hostile map is measured without being walked (at most 32,767 segments of
// 65,535 codes: below 2^31); and whether every glyphIdArray place a pair reads lies inside the
// file.
struct SegmentsSeen {
  std::uint64_t pairs = 0;
  bool placesInside = true;
  bool read = true;  // false when the host failed a read
};

// A batch of segments whose array entries one read each holds.
constexpr std::size_t kBatch = 2048;

bool ReadEntries(FileBytes& bytes, std::uint64_t offset, std::size_t count,
                 std::array<std::uint16_t, kBatch>& into) {
  const auto piece = bytes.Read(offset, 2 * count);
  if (!piece) return false;
  for (std::size_t k = 0; k < count; ++k) into[k] = image::BigEndian16(*piece, 2 * k);
  return true;
}

// The segments of the subtable at subtable, whose header and four arrays lie inside the file.
SegmentsSeen SeeSegments(FileBytes& bytes, std::uint64_t subtable, std::uint64_t segCount) {
  SegmentsSeen seen;
  std::array<std::uint16_t, kBatch> ends;
  std::array<std::uint16_t, kBatch> starts;
  std::array<std::uint16_t, kBatch> rangeOffsets;
  const std::uint64_t rangeOffsetsAt = subtable + IdRangeOffsetOffset(segCount);
  for (std::uint64_t first = 0; first < segCount; first += kBatch) {
    const std::size_t n = std::min<std::uint64_t>(kBatch, segCount - first);
    if (!ReadEntries(bytes, subtable + kFormat4EndCountOffset + 2 * first, n, ends) ||
        !ReadEntries(bytes, subtable + StartCountOffset(segCount) + 2 * first, n, starts) ||
        !ReadEntries(bytes, rangeOffsetsAt + 2 * first, n, rangeOffsets)) {
      seen.read = false;
      return seen;
    }
    for (std::size_t k = 0; k < n; ++k) {
      // The codes from start to end that yield a pair: never 0xFFFF, none when start > end.
      const std::uint32_t start = starts[k];
      const std::uint32_t after =
          std::max(start, std::min<std::uint32_t>(ends[k], kNoCharacter - 1) + 1);
      const std::uint32_t count = after - start;
      seen.pairs += count;
      // Places are counted from the segment's own idRangeOffset entry, modulo 65,536.
      const std::uint32_t idRangeOffset = rangeOffsets[k];
      if (count != 0 && idRangeOffset != 0 &&
          HighestPlace(idRangeOffset, count) + 2 >
              bytes.Available(rangeOffsetsAt + 2 * (first + k))) {
        seen.placesInside = false;
      }
    }
  }
  return seen;
}

}  // namespace

LoadStatus CheckCharMap(FileBytes& bytes, const std::optional<TablePlace>& cmap, std::uint64_t room,
                        std::uint64_t& pairs) {
  if (!cmap) return kMacSubtableMissing;
  const std::optional<std::uint64_t> mac =
      FindSubtable(bytes, cmap->start, kMacPlatform, kMacRomanEncoding);
  if (!mac) return kMacSubtableMissing;
  const auto macTable = bytes.Read(*mac, kFormat0Size);
  if (!macTable || (*macTable)[0] != 0 || (*macTable)[1] != 0) return kMacSubtableWrongFormat;

  std::optional<std::uint64_t> microsoft =
      FindSubtable(bytes, cmap->start, kMicrosoftPlatform, kUnicodeBmpEncoding);
  if (!microsoft) microsoft = FindSubtable(bytes, cmap->start, kMicrosoftPlatform, kSymbolEncoding);
  if (!microsoft) return kMicrosoftSubtableMissing;
  const std::optional<std::uint16_t> format = bytes.U16(*microsoft);
  if (!format || *format != 4) return kMicrosoftSubtableWrongFormat;
  const std::optional<std::uint16_t> segCountX2 = bytes.U16(*microsoft + kFormat4SegCountX2Offset);
  if (!segCountX2) return kMicrosoftSubtableWrongFormat;
  const std::uint64_t segCount = *segCountX2 / 2u;
  if (bytes.Available(*microsoft) < GlyphIdArrayOffset(segCount)) {
    return kMicrosoftSubtableWrongFormat;
  }

  const SegmentsSeen seen = SeeSegments(bytes, *microsoft, segCount);
  if (!seen.read) return kMicrosoftSubtableWrongFormat;  // the caller answers the host's error
  pairs = seen.pairs;
  if (pairs == 0) return kMicrosoftSubtableEmpty;
  if (kCharMapPairSize * pairs > room) return kNoMemoryForCharMap;
  // The places are read only for codes that yield a pair, after the count and the memory.
  return seen.placesInside ? kLoaded : kMicrosoftSubtableWrongFormat;
}

}  // namespace fontskim::truetype
