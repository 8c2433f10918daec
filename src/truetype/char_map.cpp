#include "truetype/char_map.h"

#include <algorithm>
#include <bit>
#include <cstring>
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

// Where each array of a format-4 subtable with segCount segments starts.
struct Format4Layout {
  std::int64_t segCount;
  std::int64_t EndCount(std::int64_t i) const { return kFormat4EndCountOffset + 2 * i; }
  std::int64_t StartCount(std::int64_t i) const { return 16 + 2 * segCount + 2 * i; }
  std::int64_t IdDelta(std::int64_t i) const { return 16 + 4 * segCount + 2 * i; }
  std::int64_t IdRangeOffset(std::int64_t i) const { return 16 + 6 * segCount + 2 * i; }
  std::int64_t Size() const { return 16 + 8 * segCount; }
};

std::uint16_t U16At(const FontImage& image, Address table, std::int64_t offset) {
  return ReadU16(image, AdvanceAddress(table, offset)).value_or(0);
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
    auto platform = static_cast<std::uint16_t>(((*bytes)[0] << 8) | (*bytes)[1]);
    auto encoding = static_cast<std::uint16_t>(((*bytes)[2] << 8) | (*bytes)[3]);
    if (platform == platformId && encoding == encodingId) {
      subtable = AdvanceAddress(cmap, SwapLong(bytes->subspan<kEncodingSubtableOffset, 4>()));
      return true;
    }
  }
  return false;
}

namespace {

// One segment's fields, for the storing walk.
struct SegmentFields {
  std::uint32_t start;
  std::uint32_t last;  // the last code that yields a pair
  std::uint16_t idDelta;
  std::uint16_t idRangeOffset;
  Address rangeOffsetPlace;
};

// The glyph of code in segment s; none when its glyphIdArray place lies outside the image.
std::optional<std::uint16_t> GlyphOf(const FontImage& image, const SegmentFields& s,
                                     std::uint32_t code) {
  if (s.idRangeOffset == 0) return static_cast<std::uint16_t>((code + s.idDelta) & 0xFFFF);
  // Counted from the idRangeOffset entry itself, modulo 65536.
  const std::uint32_t distance = (s.idRangeOffset + 2 * (code - s.start)) & 0xFFFF;
  return ReadU16(image, AdvanceAddress(s.rangeOffsetPlace, distance));
}

}  // namespace

bool WalkSegments(Font& font, const FontImage& image, Address subtable, bool store,
                  std::uint64_t& count) {
  const Format4Layout layout{U16At(image, subtable, kFormat4SegCountX2Offset) / 2};
  if (!store) {
    std::uint64_t k = 0;
    for (std::int64_t i = 0; i < layout.segCount; ++i) {
      const std::uint32_t start = U16At(image, subtable, layout.StartCount(i));
      const std::uint32_t end = U16At(image, subtable, layout.EndCount(i));
      // Counted from the bounds, so that a hostile map is measured without being walked.
      if (start <= end) k += end - start + 1 - (end == kNoCharacter ? 1 : 0);
    }
    count = k;
    return true;
  }

  // The pairs are stored code by code, each code's pairs in segment order: the map comes out
  // ascending and stable, and written front to back. Walking segment by segment and sorting
  // afterwards took seconds on millions of overlapping pairs.
  std::vector<SegmentFields> segments;
  for (std::int64_t i = 0; i < layout.segCount; ++i) {
    const std::uint32_t start = U16At(image, subtable, layout.StartCount(i));
    const std::uint32_t end = U16At(image, subtable, layout.EndCount(i));
    const std::uint32_t last = std::min(end, kNoCharacter - 1);
    if (start > last) continue;
    segments.push_back({start, last, U16At(image, subtable, layout.IdDelta(i)),
                        U16At(image, subtable, layout.IdRangeOffset(i)),
                        AdvanceAddress(subtable, layout.IdRangeOffset(i))});
  }
  std::vector<std::uint32_t> byStart(segments.size()), byLast(segments.size());
  for (std::uint32_t i = 0; i < segments.size(); ++i) byStart[i] = byLast[i] = i;
  std::stable_sort(byStart.begin(), byStart.end(), [&](std::uint32_t a, std::uint32_t b) {
    return segments[a].start < segments[b].start;
  });
  std::stable_sort(byLast.begin(), byLast.end(), [&](std::uint32_t a, std::uint32_t b) {
    return segments[a].last < segments[b].last;
  });

  // The segments that cover the current code, as bits in segment order.
  std::vector<std::uint64_t> covering((segments.size() + 63) / 64, 0);
  std::size_t nextStart = 0, nextLast = 0, coveringCount = 0;
  std::uint64_t k = 0;
  std::uint32_t code = 0;
  while (nextStart < byStart.size() || coveringCount != 0) {
    // With nothing covering, the next code that yields a pair is the next segment's start.
    if (coveringCount == 0) code = segments[byStart[nextStart]].start;
    for (; nextStart < byStart.size() && segments[byStart[nextStart]].start == code; ++nextStart) {
      covering[byStart[nextStart] / 64] |= std::uint64_t{1} << (byStart[nextStart] % 64);
      ++coveringCount;
    }
    for (std::size_t w = 0; w < covering.size(); ++w) {
      for (std::uint64_t bits = covering[w]; bits != 0; bits &= bits - 1) {
        const auto i = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
        auto glyph = GlyphOf(image, segments[i], code);
        if (!glyph) return false;
        if (k >= font.charMap.size()) return false;  // the count and the block always agree
        font.charMap[k] = {static_cast<std::uint16_t>(code), *glyph};
        ++k;
      }
    }
    for (; nextLast < byLast.size() && segments[byLast[nextLast]].last == code; ++nextLast) {
      covering[byLast[nextLast] / 64] &= ~(std::uint64_t{1} << (byLast[nextLast] % 64));
      --coveringCount;
    }
    ++code;
  }
  count = k;
  return true;
}

void SortCharMap(Font& font) {
  auto byCode = [](const CharMapPair& a, const CharMapPair& b) { return a.code < b.code; };
  // Most maps come out of the walk in order already.
  if (std::is_sorted(font.charMap.begin(), font.charMap.end(), byCode)) return;
  std::stable_sort(font.charMap.begin(), font.charMap.end(), byCode);
}

void BuildCharMap(Font& font, FontImage& image, platform::Platform& platform, LoadStatus& status) {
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
  auto segCountX2 = ReadU16(image, AdvanceAddress(microsoft, kFormat4SegCountX2Offset));
  if (!format || *format != 4 || !segCountX2 ||
      !image::ImageHolds(image, microsoft,
                         static_cast<std::uint64_t>(Format4Layout{*segCountX2 / 2}.Size()))) {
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
  font.charMapBlock = platform.ObtainBlock(font.charMapSize);
  if (font.charMapBlock == kNoAddress) {
    status = kNoMemoryForCharMap;
    return;
  }
  unsigned char* memory = platform.BlockMemory(font.charMapBlock);
  std::memset(memory, 0, font.charMapSize);
  font.charMap = {reinterpret_cast<CharMapPair*>(memory), font.CharMapCount};
  if (!WalkSegments(font, image, microsoft, true, font.CharMapCount)) {
    status = kMicrosoftSubtableWrongFormat;
    return;
  }
  SortCharMap(font);
  status = kLoaded;
}

}  // namespace fontskim::truetype
