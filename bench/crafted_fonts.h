// The worst cases fontskim must stay cheap on, each built as a whole font file. Shared by the
// in-process benchmarks and by the generator that writes them out for bench/run.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "font_builder/font_builder.h"

namespace fontskim::bench {

using testing::Encoding;
using testing::Format0Subtable;
using testing::Format4Subtable;
using testing::Segment;

inline constexpr std::size_t kLargestFile = 650'000;
// segCountX2 is 16 bits, so a format-4 subtable holds at most this many segments.
inline constexpr std::uint32_t kMostSegments = 32'767;
inline constexpr Segment kEndSegment = {0xFFFF, 0xFFFF, 1};

inline std::string WithMicrosoftSubtable(std::string format4,
                                         std::uint16_t numGlyphs = testing::kStandardNumGlyphs) {
  return testing::StandardFont()
      .Set("cmap", testing::CmapTable({{1, 0, Format0Subtable(1)}, {3, 1, std::move(format4)}}))
      .Set("maxp", testing::MaxpTable(numGlyphs))
      .Build();
}

// Every code 0 to 0xFFFE in one segment.
inline std::string FullMapOneSegment() {
  return WithMicrosoftSubtable(Format4Subtable({{0, 0xFFFE, 1}, kEndSegment}), 0xFFFF);
}

// Every code 0 to 0xFFFE in the most segments a subtable holds: two codes each, the last three.
inline std::string FullMapManySegments() {
  std::vector<Segment> segments;
  for (std::uint32_t i = 0; i + 1 < kMostSegments; ++i) {
    auto start = static_cast<std::uint16_t>(2 * i);
    segments.push_back({start, static_cast<std::uint16_t>(start + 1), 1});
  }
  segments.push_back({0xFFFC, 0xFFFF, 1});
  return WithMicrosoftSubtable(Format4Subtable(segments), 0xFFFF);
}

// Every code 0 to 0xFFFE read through glyphIdArray. The places of one segment wrap modulo
// 65,536 bytes, so the array has 32,768 entries and the codes above 0x7FFD reuse them.
inline std::string FullMapThroughGlyphArray() {
  std::vector<std::uint16_t> glyphs(32'768);
  for (std::size_t g = 0; g < glyphs.size(); ++g) glyphs[g] = static_cast<std::uint16_t>(g + 1);
  // idRangeOffset[0] lies 4 bytes (two segments) before glyphIdArray.
  return WithMicrosoftSubtable(Format4Subtable({{0, 0xFFFE, 0, 4}, kEndSegment}, glyphs), 0xFFFF);
}

// Overlapping segments that would expand to 32,766 x 65,535 pairs, about 8.6 GB of CharMap.
inline std::string OverlappingSegments() {
  std::vector<Segment> segments(kMostSegments - 1, Segment{0, 0xFFFE, 1});
  segments.push_back(kEndSegment);
  return WithMicrosoftSubtable(Format4Subtable(segments));
}

// Two-code segments stored in descending order of code: the walk yields 65,532 pairs that the
// sort has to put in order.
inline std::string OutOfOrderMap() {
  std::vector<Segment> segments;
  for (std::uint32_t i = kMostSegments - 1; i-- > 0;) {
    auto start = static_cast<std::uint16_t>(2 * i);
    segments.push_back({start, static_cast<std::uint16_t>(start + 1), 1});
  }
  segments.push_back(kEndSegment);
  return WithMicrosoftSubtable(Format4Subtable(segments), 0xFFFF);
}

// In ascending order but for the last segment: the pairs written as the segments stand are
// written again, placed by counting, once the last one turns up out of order.
inline std::string LateOutOfOrderMap() {
  std::vector<Segment> segments;
  for (std::uint32_t i = 1; i + 1 < kMostSegments; ++i) {
    auto start = static_cast<std::uint16_t>(2 * i);
    segments.push_back({start, static_cast<std::uint16_t>(start + 1), 1});
  }
  segments.push_back({0, 1, 1});
  segments.push_back(kEndSegment);
  return WithMicrosoftSubtable(Format4Subtable(segments), 0xFFFF);
}

// The two-code segments of the full map in a shuffled order, so that the pairs' places jump.
inline std::string ShuffledMap() {
  std::vector<Segment> segments;
  for (std::uint32_t i = 0; i + 1 < kMostSegments; ++i) {
    auto start = static_cast<std::uint16_t>(2 * i);
    segments.push_back({start, static_cast<std::uint16_t>(start + 1), 1});
  }
  std::shuffle(segments.begin(), segments.end(), std::mt19937(2026));
  segments.push_back(kEndSegment);
  return WithMicrosoftSubtable(Format4Subtable(segments), 0xFFFF);
}

// The most segments, every one over the same 504 codes: 16.5 million pairs, a CharMap of 66 MB
// that still fits the heap beside the image, each code with 32,766 pairs. Each glyph is read
// through idRangeOffset, the dearer lookup: from the entry after the segment's own, onwards into
// a glyphIdArray as long as a segment.
inline std::string DeepestOverlap() {
  constexpr std::uint16_t kCodes = 504;
  std::vector<Segment> segments(kMostSegments - 1, Segment{0, kCodes - 1, 0, 2});
  segments.push_back(kEndSegment);
  return WithMicrosoftSubtable(Format4Subtable(segments, std::vector<std::uint16_t>(kCodes, 7)));
}

// A 'post' format 2.0 table with the most names an index can reach (empty ones, one byte each)
// and 30,000 glyphs whose indices point at the last names, in decreasing order: a reader that
// walked the names afresh for every glyph would step over about 65,000 names each time.
inline std::string LongestNameWalks() {
  constexpr std::uint16_t kGlyphs = 30'000;
  std::vector<std::uint16_t> index(kGlyphs);
  for (std::uint32_t g = 0; g < kGlyphs; ++g) index[g] = static_cast<std::uint16_t>(0xFFFF - g);
  std::vector<std::string> names(0xFFFF - 258 + 1);
  names.back() = "last";
  return testing::StandardFont()
      .Set("maxp", testing::MaxpTable(kGlyphs))
      .Set("post", testing::PostTable({.format = 0x00020000}, index, names))
      .Build();
}

// The most glyphs a font can name (65,535), each asking in decreasing order for every eighth
// name: a reader that steps through the names from a remembered place pays for the seven names
// between the places it asks for.
inline std::string MostNamedGlyphs() {
  constexpr std::uint32_t kGlyphs = 0xFFFF;
  constexpr std::uint32_t kNames = 0xFFFF - 258 + 1;
  std::vector<std::uint16_t> index(kGlyphs);
  for (std::uint32_t g = 0; g < kGlyphs; ++g) {
    const std::uint32_t run = (kNames / 8 - 1) - g % (kNames / 8);
    index[g] = static_cast<std::uint16_t>(258 + 8 * run + 7);
  }
  std::vector<std::string> names(kNames);
  return testing::StandardFont()
      .Set("maxp", testing::MaxpTable(kGlyphs))
      .Set("post", testing::PostTable({.format = 0x00020000}, index, names))
      .Build();
}

// A 'name' table with a count of 65,535, all Microsoft U.S. English, with as many records as fit
// in the largest file. Each record's string is 255 characters; the storage offset is 16 bits, so
// they all share the table's first 510 bytes.
inline std::string MostNameRecords() {
  const std::size_t other = testing::StandardFont().Set("name", "").Build().size();
  const std::size_t records = (kLargestFile - other - 6) / 12;
  testing::Bytes name;
  name.U16(0).U16(0xFFFF).U16(0);  // format, count, storage offset
  const std::uint16_t ids[] = {1, 2, 4, 5};
  for (std::size_t r = 0; r < records; ++r) {
    name.U16(3).U16(1).U16(0x0409).U16(ids[r % 4]).U16(255 * 2).U16(0);
  }
  return testing::StandardFont().Set("name", name).Build();
}

// The standard font grown to the largest file by a long 'glyf' table.
inline std::string LargestFile() {
  testing::FontBuilder font = testing::StandardFont();
  const std::size_t base = font.Build().size() - 4;  // less the 4-byte 'glyf'
  font.Set("glyf", std::string(kLargestFile - base, '\0'));
  return font.Build();
}

}  // namespace fontskim::bench
