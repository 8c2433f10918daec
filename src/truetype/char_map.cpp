#include "truetype/char_map.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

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

// The codes from first up to, not including, after: those of a segment that yield a pair, from
// its start to its end but never 0xFFFF. Both bounds fit 16 bits. A segment whose start lies
// after its end has no code, and both its bounds at its start.
struct CodeRange {
  std::uint32_t first;
  std::uint32_t after;

  bool Empty() const { return first == after; }
  std::uint32_t Count() const { return after - first; }
};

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

  CodeRange Codes(std::size_t i) const {
    const std::uint32_t first = StartCount(i);
    return {first, std::max(first, std::min(EndCount(i), kNoCharacter - 1) + 1)};
  }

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

// How a segment's codes find their glyphs. Glyph numbers and glyphIdArray places are 16 bits and
// taken modulo 65536: the sums are formed in a wide unsigned type and masked.

// idRangeOffset 0: the code plus idDelta.
struct GlyphByDelta {
  std::uint32_t idDelta;

  std::uint16_t operator()(std::uint32_t code) const {
    return static_cast<std::uint16_t>((code + idDelta) & 0xFFFF);
  }
};

// Otherwise the value at idRangeOffset + 2 × (code − start) bytes from the segment's
// idRangeOffset entry, read as it stands. Every place the segment reads has been checked to lie
// inside the image.
struct GlyphFromArray {
  std::span<const unsigned char> fromEntry;
  std::uint32_t idRangeOffset;
  std::uint32_t start;

  std::uint16_t operator()(std::uint32_t code) const {
    return image::BigEndian16(fromEntry, (idRangeOffset + 2 * (code - start)) & 0xFFFF);
  }
};

// The highest glyphIdArray place a segment reads: its last code's, unless the places pass 65,535
// and wrap round to 0; they have then read the highest place below 65,536 of their parity.
std::uint32_t HighestPlace(std::uint32_t idRangeOffset, CodeRange codes) {
  const std::uint32_t lastPlace = idRangeOffset + 2 * (codes.Count() - 1);
  return std::min(lastPlace, 0xFFFEu | (idRangeOffset & 1));
}

// The first walk: the pairs counted from the segments' bounds, so that a hostile map is measured
// without being walked. At most 32,767 segments of 65,535 codes: below 2^31.
std::uint64_t CountPairs(const Format4View& segments) {
  std::uint32_t pairs = 0;
  for (std::size_t i = 0; i < segments.segCount(); ++i) pairs += segments.Codes(i).Count();
  return pairs;
}

// A segment's two bounds, its first code and the code after its last, as plain integers: the
// code in the high half, then whether the segment starts there, then the segment's index
// (segCount is below 32,768). Put in order of code, they carry their segment along; the order of
// the bounds at one code does not matter.
constexpr std::uint32_t kStartsHere = 1u << 15;
constexpr std::uint32_t kSegmentBits = kStartsHere - 1;
constexpr std::uint32_t CodeOf(std::uint32_t bound) {
  return bound >> 16;
}

// Every segment's bounds, in stored order. Answers whether they already stand in order of code,
// as those of segments stored in ascending order without overlap do.
bool ListBounds(const Format4View& segments, std::span<std::uint32_t> bounds) {
  for (std::size_t i = 0; i < segments.segCount(); ++i) {
    const CodeRange codes = segments.Codes(i);
    const auto segment = static_cast<std::uint32_t>(i);
    bounds[2 * i] = codes.first << 16 | kStartsHere | segment;
    bounds[2 * i + 1] = codes.after << 16 | segment;
  }
  // A segment's end never lies before its start: the order can break only between segments.
  std::size_t descents = 0;
  for (std::size_t i = 1; i < segments.segCount(); ++i) {
    descents += static_cast<std::size_t>(CodeOf(bounds[2 * i]) < CodeOf(bounds[2 * i - 1]));
  }
  return descents == 0;
}

// Each count of a byte's values turned into the first place of that value.
void CountsToPlaces(std::array<std::uint32_t, 256>& counts) {
  std::uint32_t place = 0;
  for (std::uint32_t& count : counts) place += std::exchange(count, place);
}

// Puts the bounds in order of code: two stable counting passes, by the code's low byte into
// scratch, then by its high byte back.
void SortByCode(std::span<std::uint32_t> bounds, std::span<std::uint32_t> scratch) {
  std::array<std::uint32_t, 256> low{};
  std::array<std::uint32_t, 256> high{};
  for (const std::uint32_t bound : bounds) {
    ++low[CodeOf(bound) & 0xFF];
    ++high[CodeOf(bound) >> 8];
  }
  CountsToPlaces(low);
  CountsToPlaces(high);
  for (const std::uint32_t bound : bounds) scratch[low[CodeOf(bound) & 0xFF]++] = bound;
  for (const std::uint32_t bound : scratch) bounds[high[CodeOf(bound) >> 8]++] = bound;
}

// Between two neighbouring bounds every code is covered by the same segments. Code c of a
// stretch has its pairs from place + (c − firstCode) × covering onwards, one for each segment
// over it. At most 32,767 segments cover a code, and all the pairs fit 32 bits.
struct Stretch {
  std::uint16_t firstCode;
  std::uint16_t covering;
  std::uint32_t place;
};

// One sweep over the bounds in order of code. A stretch begins at each code where a bound lies,
// with the segments covering it and its first place, after the pairs of every lower code; the
// last bound, past every segment's end, only ends the stretch before it. Records each segment's
// first stretch.
void MakeStretches(std::span<const std::uint32_t> bounds, std::span<Stretch> stretches,
                   std::span<std::uint32_t> firstStretch) {
  std::size_t count = 0;
  std::uint32_t code = CodeOf(bounds.front());
  std::uint32_t covering = 0;
  std::uint32_t place = 0;
  for (const std::uint32_t bound : bounds) {
    if (CodeOf(bound) != code) {
      stretches[count++] = {static_cast<std::uint16_t>(code), static_cast<std::uint16_t>(covering),
                            place};
      place += (CodeOf(bound) - code) * covering;
      code = CodeOf(bound);
    }
    if ((bound & kStartsHere) != 0) {
      ++covering;
      firstStretch[bound & kSegmentBits] = static_cast<std::uint32_t>(count);
    } else {
      --covering;
    }
  }
  stretches[count].firstCode = static_cast<std::uint16_t>(code);
}

// The pairs of one segment: in each stretch it covers, code c at the stretch's place +
// (c − firstCode) × covering. The stretch's place then moves on by one, so that the next
// segment over it writes just after: the pairs of one code keep their segments' stored order.
// The stretches' places add up to the pairs of all segments, the count the CharMap was made
// for, so every place lies inside it.
template <class GlyphOf>
void WriteSegment(CodeRange codes, std::size_t firstStretch, std::span<Stretch> stretches,
                  std::span<CharMapPair> charMap, GlyphOf glyphOf) {
  std::size_t s = firstStretch;
  std::uint32_t next = stretches[s + 1].firstCode;
  std::size_t covering = stretches[s].covering;
  std::size_t place = stretches[s].place++;
  // Nearly every segment lies in one stretch: its codes then follow one another a step apart,
  // with no stretch to cross.
  if (codes.after <= next) {
    for (std::uint32_t code = codes.first; code < codes.after; ++code, place += covering) {
      charMap[place] = {static_cast<std::uint16_t>(code), glyphOf(code)};
    }
    return;
  }
  for (std::uint32_t code = codes.first; code < codes.after; ++code) {
    if (code == next) {
      ++s;
      next = stretches[s + 1].firstCode;
      covering = stretches[s].covering;
      place = stretches[s].place++;
    }
    charMap[place] = {static_cast<std::uint16_t>(code), glyphOf(code)};
    place += covering;
  }
}

// Each segment's pairs, in stored order. Answers false when a glyph's place lies outside the
// image.
bool WritePairs(const Format4View& segments, std::span<Stretch> stretches,
                std::span<const std::uint32_t> firstStretch, std::span<CharMapPair> charMap) {
  for (std::size_t i = 0; i < segments.segCount(); ++i) {
    const CodeRange codes = segments.Codes(i);
    if (codes.Empty()) continue;
    const std::uint32_t idRangeOffset = segments.IdRangeOffset(i);
    if (idRangeOffset == 0) {
      WriteSegment(codes, firstStretch[i], stretches, charMap, GlyphByDelta{segments.IdDelta(i)});
      continue;
    }
    const std::span<const unsigned char> fromEntry = segments.FromIdRangeOffset(i);
    if (HighestPlace(idRangeOffset, codes) + 2 > fromEntry.size()) return false;
    WriteSegment(codes, firstStretch[i], stretches, charMap,
                 GlyphFromArray{fromEntry, idRangeOffset, codes.first});
  }
  return true;
}

enum class Stored { kAll, kGlyphOutsideImage, kNoMemory };

// The second walk: the pairs written into the CharMap in ascending order of code, the pairs of
// one code in the order their segments are stored, whatever the segments' order or overlaps.
// The working memory lies outside the heap's budget: the bounds and each segment's first
// stretch, room for as many bounds again while they are put in order, then at most one stretch
// a bound; 917,476 bytes at most, with 32,767 segments.
Stored StorePairs(const Format4View& segments, platform::Platform& platform,
                  std::span<CharMapPair> charMap) {
  const std::size_t segCount = segments.segCount();
  const std::size_t boundCount = 2 * segCount;
  const platform::WorkingBuffer<std::uint32_t> perSegment(platform, boundCount + segCount);
  if (!perSegment.obtained()) return Stored::kNoMemory;
  const std::span<std::uint32_t> bounds = perSegment.span().first(boundCount);
  const std::span<std::uint32_t> firstStretch = perSegment.span().subspan(boundCount);
  if (!ListBounds(segments, bounds)) {
    const platform::WorkingBuffer<std::uint32_t> scratch(platform, boundCount);
    if (!scratch.obtained()) return Stored::kNoMemory;
    SortByCode(bounds, scratch.span());
  }
  const platform::WorkingBuffer<Stretch> stretches(platform, boundCount);
  if (!stretches.obtained()) return Stored::kNoMemory;
  MakeStretches(bounds, stretches.span(), firstStretch);
  return WritePairs(segments, stretches.span(), firstStretch, charMap) ? Stored::kAll
                                                                       : Stored::kGlyphOutsideImage;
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
