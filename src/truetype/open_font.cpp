#include "truetype/open_font.h"

#include <algorithm>
#include <array>
#include <bit>

#include "image/font_image.h"
#include "truetype/char_map.h"
#include "truetype/face.h"
#include "truetype/font.h"
#include "truetype/load_status.h"

namespace fontskim::truetype {
namespace {

using image::FileBytes;

// The quick checks look at the offset table and the first twenty directory records.
constexpr std::uint64_t kTagWindowSize = 332;

constexpr std::uint64_t kMaxpNumGlyphsOffset = 4;
// A glyph's entry in the name table the classic load would build.
constexpr std::uint64_t kGlyphNameEntrySize = 4;

constexpr std::array<unsigned char, 4> kPostFormat1 = {0, 1, 0, 0};
constexpr std::array<unsigned char, 4> kPostFormat2 = {0, 2, 0, 0};

DirectoryWindowTags ScanDirectoryWindow(FileBytes& bytes) {
  constexpr std::size_t kTagSize = 4;
  constexpr std::uint32_t kHead = KnownTagValue(TableKind::kHead);
  constexpr std::uint32_t kCmap = KnownTagValue(TableKind::kCmap);
  constexpr std::uint32_t kGlyf = KnownTagValue(TableKind::kGlyf);
  const std::span<const unsigned char> window =
      bytes.Read(0, std::min(bytes.size(), kTagWindowSize))
          .value_or(std::span<const unsigned char>{});

  // A font's directory records hold its tags: those in the window are tried first, and only a
  // window they leave unsettled is scanned at every position.
  DirectoryWindowTags found;
  for (std::size_t p = kFirstRecordOffset; p + kTagSize <= window.size(); p += kRecordSize) {
    const std::uint32_t tag = image::BigEndian32(window, p);
    found.head = found.head || tag == kHead;
    found.cmap = found.cmap || tag == kCmap;
    found.glyf = found.glyf || tag == kGlyf;
  }
  if (found.head && found.cmap && found.glyf) return found;

  found = {};
  for (std::size_t p = 0; p + kTagSize <= window.size(); ++p) {
    switch (image::BigEndian32(window, p)) {
      case kHead:
        found.head = true;
        break;
      case kCmap:
        found.cmap = true;
        break;
      case kGlyf:
        found.glyf = true;
        break;
      default:
        continue;
    }
    // Once all three are found, the rest of the window cannot change the answer.
    if (found.head && found.cmap && found.glyf) break;
  }
  return found;
}

// Only formats 1.0 and 2.0 have glyph names the classic load knows; without a 'post' table there
// is no format to check.
LoadStatus CheckPostFormat(FileBytes& bytes, const std::optional<TablePlace>& post) {
  if (!post) return kLoaded;
  const auto format = bytes.Read(post->start, 4);
  if (format &&
      (std::ranges::equal(*format, kPostFormat1) || std::ranges::equal(*format, kPostFormat2))) {
    return kLoaded;
  }
  return kPostFormatUnsupported;
}

}  // namespace

LoadStatus CheckFont(FileBytes& bytes, std::uint64_t allowance, ClassicFont& font) {
  if (bytes.size() > image::kMaxImageSize || bytes.size() > allowance) return kImageTooLarge;
  font.windowTags = ScanDirectoryWindow(bytes);
  if (!font.windowTags.head || !font.windowTags.cmap) return kNotTrueType;
  font.tables = ReadFaceTables(bytes, 0);
  const int listed = std::popcount(font.tables.listedKinds);
  if (listed == 0) return kNotTrueType;
  if (listed < kKnownTableCount - 1) return kObligatoryTableMissing;

  const std::uint16_t numGlyphs =
      font.tables.maxp ? bytes.U16(font.tables.maxp->start + kMaxpNumGlyphsOffset).value_or(0) : 0;
  // What the image leaves of the allowance must hold the pairs, then the glyph names.
  std::uint64_t room = allowance - bytes.size();
  std::uint64_t pairs = 0;
  if (const LoadStatus status = CheckCharMap(bytes, font.tables.cmap, room, pairs);
      status != kLoaded) {
    return status;
  }
  room -= kCharMapPairSize * pairs;
  if (kGlyphNameEntrySize * numGlyphs > room) return kNoMemoryForGlyphNames;
  return CheckPostFormat(bytes, font.tables.post);
}

}  // namespace fontskim::truetype
