#include "truetype/char_map.h"

#include <algorithm>
#include <optional>

#include "image/image_bytes.h"
#include "platform/working_buffer.h"
#include "truetype/table_index.h"

namespace fontskim::truetype {
namespace {

using image::AdvanceAddress;
using image::FontImage;
using image::ReadU16;

constexpr std::uint16_t kMacPlatform = 1;
constexpr std::uint16_t kMacRomanEncoding = 0;
constexpr std::uint16_t kMicrosoftPlatform = 3;
constexpr std::uint16_t kUnicodeBmpEncoding = 1;
constexpr std::uint16_t kSymbolEncoding = 0;
constexpr std::uint32_t kNoCharacter = 0xFFFF;

// Where the arrays of a format-4 subtable lie, from its segment count.
constexpr std::size_t StartCountOffset(std::size_t segCount) {
  return static_cast<std::size_t>(kFormat4EndCountOffset + kFormat4ReservedPadSize) + 2 * segCount;
}
constexpr std::size_t IdDeltaOffset(std::size_t segCount) {
  return StartCountOffset(segCount) + 2 * segCount;
}
constexpr std::size_t IdRangeOffsetOffset(std::size_t segCount) {
  return IdDeltaOffset(segCount) + 2 * segCount;
}
constexpr std::size_t GlyphIdArrayOffset(std::size_t segCount) {
  return IdRangeOffsetOffset(segCount) + 2 * segCount;
}

// A format-4 subtable whose header and four arrays lie inside the image, seen with every image
// byte after it: a segment's glyphIdArray places are counted from its idRangeOffset entry.
class Format4View {
 public:
  static std::optional<Format4View> Read(const FontImage& image, Address subtable) {
    auto segCountX2 = ReadU16(image, AdvanceAddress(subtable, kFormat4SegCountX2Offset));
    if (!segCountX2) return std::nullopt;
    const std::size_t segCount = *segCountX2 / 2u;
    const std::span<const unsigned char> bytes = image::RestOfImage(image, subtable);
    if (bytes.size() < GlyphIdArrayOffset(segCount)) return std::nullopt;
    return Format4View(bytes, segCount);
  }

  std::size_t segCount() const { return segCount_; }
  std::uint32_t EndCount(std::size_t i) const {
    return U16(static_cast<std::size_t>(kFormat4EndCountOffset) + 2 * i);
  }
  std::uint32_t StartCount(std::size_t i) const { return U16(StartCountOffset(segCount_) + 2 * i); }
  std::uint16_t IdDelta(std::size_t i) const { return U16(IdDeltaOffset(segCount_) + 2 * i); }
  std::uint16_t IdRangeOffset(std::size_t i) const { return U16(IdRangeOffsetPlace(i)); }
  // The image's bytes from segment i's idRangeOffset entry to the end.
  std::span<const unsigned char> FromIdRangeOffset(std::size_t i) const {
    return bytes_.subspan(IdRangeOffsetPlace(i));
  }

  // The codes of segment i that yield a pair: from its start to its end, but never 0xFFFF.
  // Empty (first > last) when the start lies after the end.
  std::uint32_t FirstCode(std::size_t i) const { return StartCount(i); }
  std::uint32_t LastCode(std::size_t i) const { return std::min(EndCount(i), kNoCharacter - 1); }

 private:
  Format4View(std::span<const unsigned char> bytes, std::size_t segCount)
      : bytes_(bytes), segCount_(segCount) {}

  std::size_t IdRangeOffsetPlace(std::size_t i) const {
    return IdRangeOffsetOffset(segCount_) + 2 * i;
  }
  std::uint16_t U16(std::size_t offset) const { return image::BigEndian16(bytes_, offset); }

  std::span<const unsigned char> bytes_;
  std::size_t segCount_;
};

// One segment as the storing walks see it: its codes, and how each finds its glyph.
struct SegmentCodes {
  std::uint32_t first;
  std::uint32_t last;
  std::uint16_t idDelta;
  std::uint16_t idRangeOffset;
  // Every glyphIdArray place of the segment lies less than 65,536 bytes after its
  // idRangeOffset entry.
  std::span<const unsigned char> glyphIds;

  SegmentCodes(const Format4View& segments, std::size_t i)
      : first(segments.FirstCode(i)),
        last(segments.LastCode(i)),
        idDelta(segments.IdDelta(i)),
        idRangeOffset(segments.IdRangeOffset(i)),
        glyphIds(segments.FromIdRangeOffset(i)) {}

  bool Empty() const { return first > last; }

  // The glyph of code; none when its glyphIdArray place lies outside the image.
  std::optional<std::uint16_t> GlyphOf(std::uint32_t code) const {
    if (idRangeOffset == 0) return static_cast<std::uint16_t>((code + idDelta) & 0xFFFF);
    // Counted from the idRangeOffset entry itself, modulo 65536.
    const std::uint32_t distance = (idRangeOffset + 2 * (code - first)) & 0xFFFF;
    if (distance + 2 > glyphIds.size()) return std::nullopt;
    return image::BigEndian16(glyphIds, distance);
  }
};

// The checked writer: one pair at its place, checked against the block. Answers false when the
// glyph's place lies outside the image or the pair's place outside the block (the count and the
// block always agree).
bool WritePair(std::span<CharMapPair> charMap, std::uint64_t place, const SegmentCodes& segment,
               std::uint32_t code) {
  auto glyph = segment.GlyphOf(code);
  if (!glyph || place >= charMap.size()) return false;
  charMap[place] = {static_cast<std::uint16_t>(code), *glyph};
  return true;
}

// The segment's pairs, one for each of its codes in order, into exactly that many places.
// Answers false when a glyph's place lies outside the image.
bool WriteSegment(std::span<CharMapPair> places, const SegmentCodes& segment) {
  std::uint32_t code = segment.first;
  for (CharMapPair& pair : places) {
    auto glyph = segment.GlyphOf(code);
    if (!glyph) return false;
    pair = {static_cast<std::uint16_t>(code), *glyph};
    ++code;
  }
  return true;
}

enum class Stored { kAll, kOutOfOrder, kGlyphOutsideImage, kNoMemory };

// Segments stored in ascending order without overlap (every well-formed font) are written as
// they stand, front to back: their order is the map's. At the first segment that starts at or
// before the last code of the one before, the map is left to be placed by counting.
Stored StoreAscending(const Format4View& segments, std::span<CharMapPair> charMap) {
  std::uint32_t firstFree = 0;  // the lowest code no earlier segment has written
  std::uint64_t place = 0;
  for (std::size_t i = 0; i < segments.segCount(); ++i) {
    const SegmentCodes segment(segments, i);
    if (segment.Empty()) continue;
    if (segment.first < firstFree) return Stored::kOutOfOrder;
    firstFree = segment.last + 1;
    // The count and the block always agree, so the segment's places are always there.
    const std::uint64_t count = segment.last - segment.first + 1;
    if (place > charMap.size() || count > charMap.size() - place) return Stored::kGlyphOutsideImage;
    if (!WriteSegment(charMap.subspan(place, count), segment)) return Stored::kGlyphOutsideImage;
    place += count;
  }
  return Stored::kAll;
}

// One counter for each code and one after the last: first the differences of the segments'
// bounds, then each code's next place in the CharMap.
constexpr std::size_t kCodeCounters = 0x10000 + 1;
using CodeCounters = std::span<std::uint32_t>;

// +1 at each segment's first code and -1 after its last: the running sum of the counters up to
// a code is that code's number of pairs. The counters wrap below 0, and the sum wraps back.
void CountPairsPerCode(const Format4View& segments, CodeCounters counters) {
  for (std::size_t i = 0; i < segments.segCount(); ++i) {
    const std::uint32_t first = segments.FirstCode(i), last = segments.LastCode(i);
    if (first > last) continue;
    ++counters[first];
    --counters[last + 1];
  }
}

// Turns the differences into each code's first place, after the pairs of every lower code.
void PlaceCodes(CodeCounters counters) {
  std::uint32_t pairsOfCode = 0;
  std::uint32_t place = 0;
  for (std::uint32_t& counter : counters) {
    pairsOfCode += counter;
    counter = place;
    place += pairsOfCode;
  }
}

// One walk in stored order writes each pair at its code's next place, so the pairs of one code
// keep the order of their segments.
Stored StoreAtPlaces(const Format4View& segments, CodeCounters nextPlace,
                     std::span<CharMapPair> charMap) {
  for (std::size_t i = 0; i < segments.segCount(); ++i) {
    const SegmentCodes segment(segments, i);
    for (std::uint32_t code = segment.first; code <= segment.last; ++code) {
      if (!WritePair(charMap, nextPlace[code]++, segment, code)) {
        return Stored::kGlyphOutsideImage;
      }
    }
  }
  return Stored::kAll;
}

// Any map, however out of order or overlapping, placed by counting the pairs of each code. The
// counters are working memory outside the heap's budget.
Stored StoreByCounting(const Format4View& segments, platform::Platform& platform,
                       std::span<CharMapPair> charMap) {
  const platform::WorkingBuffer<std::uint32_t> counters(platform, kCodeCounters);
  if (!counters.obtained()) return Stored::kNoMemory;
  std::fill(counters.span().begin(), counters.span().end(), 0);
  CountPairsPerCode(segments, counters.span());
  PlaceCodes(counters.span());
  return StoreAtPlaces(segments, counters.span(), charMap);
}

// The first walk: the pairs counted from the segments' bounds, so that a hostile map is measured
// without being walked.
std::uint64_t CountPairs(const Format4View& segments) {
  std::uint64_t pairs = 0;
  for (std::size_t i = 0; i < segments.segCount(); ++i) {
    const std::uint32_t first = segments.FirstCode(i), last = segments.LastCode(i);
    if (first <= last) pairs += last - first + 1;
  }
  return pairs;
}

// The second walk: the pairs written into the CharMap in ascending order of code, the pairs of
// one code in the order their segments are stored.
Stored StorePairs(const Format4View& segments, platform::Platform& platform,
                  std::span<CharMapPair> charMap) {
  const Stored stored = StoreAscending(segments, charMap);
  return stored == Stored::kOutOfOrder ? StoreByCounting(segments, platform, charMap) : stored;
}

}  // namespace

bool FindCmapSubtable(const Font& font, const FontImage& image, std::uint16_t platformId,
                      std::uint16_t encodingId, Address& subtable) {
  subtable = kNoAddress;
  const Address cmap = Entry(font, TableKind::kCmap).table;
  if (!font.FontOpen || cmap == kNoAddress) return false;
  // A record count cut by the image's end means no record at all.
  auto numTables = ReadU16(image, AdvanceAddress(cmap, kCmapNumTablesOffset));
  if (!numTables) return false;
  for (std::int64_t i = 0; i < *numTables; ++i) {
    Address record = AdvanceAddress(cmap, kCmapFirstRecordOffset + kEncodingRecordSize * i);
    auto bytes = image::ReadBytes(image, record, kEncodingRecordSize);
    if (!bytes) return false;  // records past the image's end are not read
    if (image::BigEndian16(*bytes, 0) == platformId &&
        image::BigEndian16(*bytes, 2) == encodingId) {
      subtable = AdvanceAddress(cmap, SwapLong(bytes->subspan<kEncodingSubtableOffset, 4>()));
      return true;
    }
  }
  return false;
}

void BuildCharMap(Font& font, const FontImage& image, platform::Platform& platform,
                  LoadStatus& status) {
  Address mac = kNoAddress;
  if (!FindCmapSubtable(font, image, kMacPlatform, kMacRomanEncoding, mac)) {
    status = kMacSubtableMissing;
    return;
  }
  auto macTable = image::ReadBytes(image, mac, kFormat0Size);
  if (!macTable || (*macTable)[0] != 0 || (*macTable)[1] != 0) {
    status = kMacSubtableWrongFormat;
    return;
  }
  std::copy_n(macTable->begin() + kFormat0GlyphArrayOffset, 256, font.MacGlyphMap.begin());

  Address microsoft = kNoAddress;
  if (!FindCmapSubtable(font, image, kMicrosoftPlatform, kUnicodeBmpEncoding, microsoft) &&
      !FindCmapSubtable(font, image, kMicrosoftPlatform, kSymbolEncoding, microsoft)) {
    status = kMicrosoftSubtableMissing;
    return;
  }
  auto format = ReadU16(image, microsoft);
  const std::optional<Format4View> segments =
      format && *format == 4 ? Format4View::Read(image, microsoft) : std::nullopt;
  if (!segments) {
    status = kMicrosoftSubtableWrongFormat;
    return;
  }

  font.CharMapCount = CountPairs(*segments);
  if (font.CharMapCount == 0) {
    status = kMicrosoftSubtableEmpty;
    return;
  }
  font.charMapSize = sizeof(CharMapPair) * font.CharMapCount;
  if (font.charMapSize > platform.LargestBlock()) {
    status = kNoMemoryForCharMap;
    return;
  }
  font.charMapBlock = platform.ObtainZeroedBlock(font.charMapSize);
  if (font.charMapBlock == kNoAddress) {
    status = kNoMemoryForCharMap;
    return;
  }
  font.charMap = {reinterpret_cast<CharMapPair*>(platform.BlockMemory(font.charMapBlock)),
                  font.CharMapCount};
  switch (StorePairs(*segments, platform, font.charMap)) {
    case Stored::kAll:
      break;
    case Stored::kNoMemory:
      status = kNoMemoryForCharMap;
      return;
    default:
      status = kMicrosoftSubtableWrongFormat;
      return;
  }
  status = kLoaded;
}

}  // namespace fontskim::truetype
