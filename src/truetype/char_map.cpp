#include "truetype/char_map.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <numeric>
#include <optional>
#include <vector>

#include "image/image_bytes.h"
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

// A format-4 subtable whose header and four arrays lie inside the image, seen with every image
// byte after it: a segment's glyphIdArray places are counted from its idRangeOffset entry.
class Format4View {
 public:
  static std::optional<Format4View> Read(const FontImage& image, Address subtable) {
    auto segCountX2 = ReadU16(image, AdvanceAddress(subtable, kFormat4SegCountX2Offset));
    if (!segCountX2) return std::nullopt;
    const std::size_t segCount = *segCountX2 / 2u;
    const std::span<const unsigned char> bytes = image::RestOfImage(image, subtable);
    if (bytes.size() < 16 + 8 * segCount) return std::nullopt;
    return Format4View(bytes, segCount);
  }

  std::size_t segCount() const { return segCount_; }
  std::uint32_t EndCount(std::size_t i) const { return U16(kFormat4EndCountOffset + 2 * i); }
  std::uint32_t StartCount(std::size_t i) const { return U16(16 + 2 * segCount_ + 2 * i); }
  std::uint16_t IdDelta(std::size_t i) const { return U16(16 + 4 * segCount_ + 2 * i); }
  std::uint16_t IdRangeOffset(std::size_t i) const { return U16(IdRangeOffsetOffset(i)); }
  // The startCount array as it is stored.
  std::span<const unsigned char> StartCountBytes() const {
    return bytes_.subspan(16 + 2 * segCount_, 2 * segCount_);
  }
  // The image's bytes from segment i's idRangeOffset entry to the end.
  std::span<const unsigned char> FromIdRangeOffset(std::size_t i) const {
    return bytes_.subspan(IdRangeOffsetOffset(i));
  }

  // The codes of segment i that yield a pair: from its start to its end, but never 0xFFFF.
  // Empty (first > last) when the start lies after the end.
  std::uint32_t FirstCode(std::size_t i) const { return StartCount(i); }
  std::uint32_t LastCode(std::size_t i) const { return std::min(EndCount(i), kNoCharacter - 1); }

 private:
  Format4View(std::span<const unsigned char> bytes, std::size_t segCount)
      : bytes_(bytes), segCount_(segCount) {}

  std::size_t IdRangeOffsetOffset(std::size_t i) const { return 16 + 6 * segCount_ + 2 * i; }
  std::uint16_t U16(std::size_t offset) const { return image::BigEndian16(bytes_, offset); }

  std::span<const unsigned char> bytes_;
  std::size_t segCount_;
};

// One segment as the storing walk sees it: its codes, and how each finds its glyph.
struct SegmentCodes {
  std::uint32_t index;
  std::uint32_t first;
  std::uint32_t last;
  std::uint16_t idDelta;
  std::uint16_t idRangeOffset;
  // Every glyphIdArray place of the segment lies less than 65,536 bytes after its
  // idRangeOffset entry.
  std::span<const unsigned char> glyphIds;

  SegmentCodes(const Format4View& segments, std::size_t i)
      : index(static_cast<std::uint32_t>(i)),
        first(segments.FirstCode(i)),
        last(segments.LastCode(i)),
        idDelta(segments.IdDelta(i)),
        idRangeOffset(segments.IdRangeOffset(i)),
        glyphIds(segments.FromIdRangeOffset(i)) {}

  // The glyph of code; none when its glyphIdArray place lies outside the image.
  std::optional<std::uint16_t> GlyphOf(std::uint32_t code) const {
    if (idRangeOffset == 0) return static_cast<std::uint16_t>((code + idDelta) & 0xFFFF);
    // Counted from the idRangeOffset entry itself, modulo 65536.
    const std::uint32_t distance = (idRangeOffset + 2 * (code - first)) & 0xFFFF;
    if (distance + 2 > glyphIds.size()) return std::nullopt;
    return image::BigEndian16(glyphIds, distance);
  }
};

// Writes the pairs front to back; answers false when a glyph place lies outside the image or the
// block would overflow (the count and the block always agree).
class PairWriter {
 public:
  explicit PairWriter(std::span<CharMapPair> charMap) : charMap_(charMap) {}

  bool Write(const SegmentCodes& segment, std::uint32_t code) {
    auto glyph = segment.GlyphOf(code);
    if (!glyph || written_ >= charMap_.size()) return false;
    charMap_[written_++] = {static_cast<std::uint16_t>(code), *glyph};
    return true;
  }
  bool WriteWhole(const SegmentCodes& segment) {
    for (std::uint32_t code = segment.first; code <= segment.last; ++code) {
      if (!Write(segment, code)) return false;
    }
    return true;
  }
  std::uint64_t written() const { return written_; }

 private:
  std::span<CharMapPair> charMap_;
  std::uint64_t written_ = 0;
};

enum class Stored { kAll, kOutOfOrder, kGlyphOutsideImage };

// Segments stored in ascending order without overlap are written as they stand: their order is
// the map's. At the first segment that starts at or before the last code of the one before, the
// map is left to be written again code by code.
Stored StoreWhileAscending(const Format4View& segments, PairWriter& out) {
  std::uint32_t firstFree = 0;  // the lowest code no earlier segment has written
  for (std::size_t i = 0; i < segments.segCount(); ++i) {
    const SegmentCodes segment(segments, i);
    if (segment.first > segment.last) continue;
    if (segment.first < firstFree) return Stored::kOutOfOrder;
    firstFree = segment.last + 1;
    if (!out.WriteWhole(segment)) return Stored::kGlyphOutsideImage;
  }
  return Stored::kAll;
}

// The indices of the segments that yield a pair, in ascending order of first code and, for equal
// first codes, in stored order. They are sorted in the CharMap's own last pairs, which the
// code-by-code walk needs no earlier than it has read them: every segment yields at least one
// pair, so when it reads the index of the j-th segment of the order, at least as many pairs as
// there are segments from the j-th on are still to be written.
class SegmentOrder {
 public:
  SegmentOrder(const Format4View& segments, std::span<CharMapPair> charMap) {
    // Filled from the map's end backwards, so that the indices stand in stored order.
    std::size_t start = charMap.size();
    for (std::size_t i = segments.segCount(); i-- > 0;) {
      if (segments.FirstCode(i) <= segments.LastCode(i)) {
        charMap[--start].code = static_cast<std::uint16_t>(i);
      }
    }
    tail_ = charMap.subspan(start);
    // A stable radix sort on the first code's two bytes, the low one first, from the code fields
    // to the glyph fields and back.
    SortByByte(segments.StartCountBytes(), kLowByte, &CharMapPair::code, &CharMapPair::glyph);
    SortByByte(segments.StartCountBytes(), kHighByte, &CharMapPair::glyph, &CharMapPair::code);
  }

  std::size_t size() const { return tail_.size(); }
  std::uint32_t operator[](std::size_t j) const { return tail_[j].code; }

 private:
  // Where a byte of a big-endian start code lies.
  static constexpr std::size_t kHighByte = 0;
  static constexpr std::size_t kLowByte = 1;

  void SortByByte(std::span<const unsigned char> startCounts, std::size_t byte,
                  std::uint16_t CharMapPair::*from, std::uint16_t CharMapPair::*to) {
    auto byteOf = [&](std::uint16_t index) { return startCounts[std::size_t{2} * index + byte]; };
    std::array<std::size_t, 257> start{};
    for (const CharMapPair& pair : tail_) ++start[byteOf(pair.*from) + 1u];
    std::partial_sum(start.begin(), start.end(), start.begin());
    for (const CharMapPair& pair : tail_) {
      const std::uint16_t index = pair.*from;
      tail_[start[byteOf(index)]++].*to = index;
    }
  }

  std::span<CharMapPair> tail_;
};

// Code by code, each code's pairs from the segments that cover it in their stored order: the
// map comes out ascending and stable, written front to back, however the segments overlap.
Stored StoreCodeByCode(const Format4View& segments, PairWriter& out, const SegmentOrder& byFirst) {
  auto byIndex = [](const SegmentCodes& a, const SegmentCodes& b) { return a.index < b.index; };
  std::vector<SegmentCodes> covering, joining, merged;  // each in stored order
  std::size_t next = 0;
  std::uint32_t code = 0;
  while (next < byFirst.size() || !covering.empty()) {
    if (covering.empty()) {
      const SegmentCodes segment(segments, byFirst[next]);
      code = segment.first;
      // A segment that no other one overlaps is written whole.
      if (next + 1 == byFirst.size() || segments.FirstCode(byFirst[next + 1]) > segment.last) {
        if (!out.WriteWhole(segment)) return Stored::kGlyphOutsideImage;
        ++next;
        continue;
      }
    }
    joining.clear();
    for (; next < byFirst.size() && segments.FirstCode(byFirst[next]) == code; ++next) {
      joining.emplace_back(segments, byFirst[next]);
    }
    if (!joining.empty()) {
      merged.clear();
      std::merge(covering.begin(), covering.end(), joining.begin(), joining.end(),
                 std::back_inserter(merged), byIndex);
      covering.swap(merged);
    }
    for (const SegmentCodes& segment : covering) {
      if (!out.Write(segment, code)) return Stored::kGlyphOutsideImage;
    }
    std::erase_if(covering, [code](const SegmentCodes& segment) { return segment.last == code; });
    ++code;
  }
  return Stored::kAll;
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

bool WalkSegments(Font& font, const FontImage& image, Address subtable, bool store,
                  std::uint64_t& count) {
  auto segments = Format4View::Read(image, subtable);
  if (!segments) return false;
  if (!store) {
    // Counted from the bounds, so that a hostile map is measured without being walked.
    std::uint64_t pairs = 0;
    for (std::size_t i = 0; i < segments->segCount(); ++i) {
      const std::uint32_t first = segments->FirstCode(i), last = segments->LastCode(i);
      if (first <= last) pairs += last - first + 1;
    }
    count = pairs;
    return true;
  }

  PairWriter out(font.charMap);
  Stored stored = StoreWhileAscending(*segments, out);
  if (stored == Stored::kOutOfOrder) {
    const SegmentOrder byFirst(*segments, font.charMap);
    out = PairWriter(font.charMap);
    stored = StoreCodeByCode(*segments, out, byFirst);
  }
  if (stored != Stored::kAll) return false;
  count = out.written();
  return true;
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
  if (!format || *format != 4 || !Format4View::Read(image, microsoft)) {
    status = kMicrosoftSubtableWrongFormat;
    return;
  }

  font.CharMapCount = 0;
  WalkSegments(font, image, microsoft, false, font.CharMapCount);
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
  if (!WalkSegments(font, image, microsoft, true, font.CharMapCount)) {
    status = kMicrosoftSubtableWrongFormat;
    return;
  }
  status = kLoaded;
}

}  // namespace fontskim::truetype
