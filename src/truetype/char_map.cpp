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

// The segments of a format-4 subtable whose header and four arrays lie inside the file, read a
// batch at a time: one read holds a batch's entries of one array, copied so that the next read
// may take its place, and the copies stay small on the stack.
class Segments {
 public:
  static constexpr std::size_t kBatch = 1024;

  Segments(FileBytes& bytes, std::uint64_t subtable, std::uint64_t segCount)
      : bytes_(bytes), subtable_(subtable), segCount_(segCount) {}

  // The pairs the segments yield, counted from their bounds, so that a hostile map is measured
  // without being walked (at most 32,767 segments of 65,535 codes: below 2^31). None when the
  // host fails a read.
  std::optional<std::uint64_t> CountPairs() {
    std::uint64_t pairs = 0;
    for (std::uint64_t first = 0; first < segCount_; first += kBatch) {
      const std::size_t n = BatchSize(first);
      if (!Copy(EndCountAt(first), n, ends_)) return std::nullopt;
      // The last read: its bytes stay valid while they are counted.
      const auto starts = bytes_.Read(StartCountAt(first), 2 * n);
      if (!starts) return std::nullopt;
      std::uint32_t batch = 0;  // at most 1,024 segments of 65,535 codes
      for (std::size_t k = 0; k < n; ++k) {
        batch += CodeCount(image::BigEndian16(*starts, 2 * k), Entry(ends_, k));
      }
      pairs += batch;
    }
    return pairs;
  }

  // Whether every glyphIdArray place a pair reads lies inside the file: counted from the
  // segment's own idRangeOffset entry, modulo 65,536. None when the host fails a read.
  std::optional<bool> PlacesInside() {
    const std::uint64_t rangeOffsetsAt = subtable_ + IdRangeOffsetOffset(segCount_);
    for (std::uint64_t first = 0; first < segCount_; first += kBatch) {
      const std::size_t n = BatchSize(first);
      if (!Copy(rangeOffsetsAt + 2 * first, n, rangeOffsets_)) return std::nullopt;
      // Segments whose glyphs are their codes plus idDelta read no place.
      std::uint32_t any = 0;
      for (std::size_t k = 0; k < n; ++k) any |= Entry(rangeOffsets_, k);
      if (any == 0) continue;
      if (!Copy(EndCountAt(first), n, ends_) || !Copy(StartCountAt(first), n, starts_)) {
        return std::nullopt;
      }
      // Every entry of the batch lies inside the file, each 2 bytes after the one before.
      const std::uint64_t fromFirstEntry = bytes_.Available(rangeOffsetsAt + 2 * first);
      for (std::size_t k = 0; k < n; ++k) {
        const std::uint32_t idRangeOffset = Entry(rangeOffsets_, k);
        const std::uint32_t count = CodeCount(Entry(starts_, k), Entry(ends_, k));
        if (count != 0 && idRangeOffset != 0 &&
            HighestPlace(idRangeOffset, count) + 2 > fromFirstEntry - 2 * k) {
          return false;
        }
      }
    }
    return true;
  }

 private:
  using Batch = std::array<unsigned char, 2 * kBatch>;

  std::size_t BatchSize(std::uint64_t first) const {
    return static_cast<std::size_t>(std::min<std::uint64_t>(kBatch, segCount_ - first));
  }
  std::uint64_t EndCountAt(std::uint64_t first) const {
    return subtable_ + kFormat4EndCountOffset + 2 * first;
  }
  std::uint64_t StartCountAt(std::uint64_t first) const {
    return subtable_ + StartCountOffset(segCount_) + 2 * first;
  }
  bool Copy(std::uint64_t offset, std::size_t count, Batch& into) {
    const auto piece = bytes_.Read(offset, 2 * count);
    if (!piece) return false;
    std::copy(piece->begin(), piece->end(), into.begin());
    return true;
  }
  static std::uint32_t Entry(const Batch& batch, std::size_t k) {
    return image::BigEndian16(batch, 2 * k);
  }
  // The codes of a segment that yield a pair, from its start to its end: never 0xFFFF, none when
  // its start lies after its end.
  static std::uint32_t CodeCount(std::uint32_t start, std::uint32_t end) {
    return std::max(start, std::min(end, kNoCharacter - 1) + 1) - start;
  }

  FileBytes& bytes_;
  std::uint64_t subtable_;
  std::uint64_t segCount_;
  Batch ends_;
  Batch starts_;
  Batch rangeOffsets_;
};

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

  // A host that fails a read leaves bytes.error() set, which the caller answers.
  Segments segments(bytes, *microsoft, segCount);
  const std::optional<std::uint64_t> counted = segments.CountPairs();
  if (!counted) return kMicrosoftSubtableWrongFormat;
  pairs = *counted;
  if (pairs == 0) return kMicrosoftSubtableEmpty;
  if (kCharMapPairSize * pairs > room) return kNoMemoryForCharMap;
  // The places are read only for codes that yield a pair, after the count and the memory.
  const std::optional<bool> inside = segments.PlacesInside();
  return inside && *inside ? kLoaded : kMicrosoftSubtableWrongFormat;
}

}  // namespace fontskim::truetype
