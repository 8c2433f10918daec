#include "truetype/glyph_names.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "image/image_bytes.h"
#include "platform/working_buffer.h"

namespace fontskim::truetype {
namespace {

using image::AddressDistance;
using image::AdvanceAddress;
using image::FontImage;

constexpr std::array<unsigned char, 4> kFormat1 = {0, 1, 0, 0};
constexpr std::array<unsigned char, 4> kFormat2 = {0, 2, 0, 0};

// The place of each of the names numbered 0 to places.size() - 1, found in one pass: string k
// lies where k steps of (length byte + 1) lead from the start. A string that is not whole
// inside the image, and every one after it, has no place (the unnamed entry).
void PlaceNames(std::span<const unsigned char> names, std::uint64_t namesOffset,
                std::span<GlyphNameEntry> places) {
  std::fill(places.begin(), places.end(), kUnnamedEntry);
  std::uint64_t at = 0;
  for (GlyphNameEntry& place : places) {
    if (at >= names.size() || names[at] >= names.size() - at) break;
    place = static_cast<GlyphNameEntry>(namesOffset + at);
    at += names[at] + 1u;
  }
}

// The entry of a glyph asking for name number name; unnamed for a name with no place.
GlyphNameEntry PlaceOf(std::span<const GlyphNameEntry> places, std::uint32_t name) {
  return name < places.size() ? places[name] : kUnnamedEntry;
}

}  // namespace

bool ReadPostNames(Font& font, const FontImage& image, platform::Platform& platform, Address post) {
  auto numberOfGlyphs = image::ReadU16(image, AdvanceAddress(post, kPostNumberOfGlyphsOffset));
  if (!numberOfGlyphs) return true;
  const Address firstIndex = AdvanceAddress(post, kPostGlyphNameIndexOffset);
  const Address names = AdvanceAddress(firstIndex, 2 * std::int64_t{*numberOfGlyphs});
  // Index entries past the image's end leave their glyphs unnamed.
  const std::span<const unsigned char> indices = image::RestOfImage(image, firstIndex);
  const std::size_t named =
      std::min<std::size_t>({*numberOfGlyphs, font.NumGlyphs, indices.size() / 2});
  auto nameIndex = [&indices](std::size_t glyph) { return image::BigEndian16(indices, 2 * glyph); };

  std::uint16_t highest = 0;
  for (std::size_t i = 0; i < named; ++i) highest = std::max(highest, nameIndex(i));
  if (highest < kFirstOwnNameIndex) return true;  // no glyph asked for a name of its own

  // Working memory outside the heap's budget; refused, the table cannot be built.
  const platform::WorkingBuffer<GlyphNameEntry> places(
      platform, std::size_t{highest} - kFirstOwnNameIndex + 1);
  if (!places.obtained()) return false;
  PlaceNames(image::RestOfImage(image, names),
             static_cast<std::uint64_t>(AddressDistance(names, image.blockAddress[0])),
             places.span());
  for (std::size_t i = 0; i < named; ++i) {
    const std::uint16_t index = nameIndex(i);
    if (index >= kFirstOwnNameIndex) {
      font.glyphNames[i] = PlaceOf(places.span(), index - kFirstOwnNameIndex);
    }
  }
  return true;
}

void BuildGlyphNames(Font& font, const FontImage& image, platform::Platform& platform,
                     LoadStatus& status) {
  font.glyphNamesBlock = kNoAddress;
  font.glyphNames = {};
  font.glyphNamesSize = sizeof(GlyphNameEntry) * std::uint64_t{font.NumGlyphs};
  if (font.glyphNamesSize > platform.LargestBlock()) {
    status = kNoMemoryForGlyphNames;
    return;
  }
  if (font.NumGlyphs > 0) {
    // Zeroed, so every glyph starts with the unnamed text.
    font.glyphNamesBlock = platform.ObtainZeroedBlock(font.glyphNamesSize);
    if (font.glyphNamesBlock == kNoAddress) {
      status = kNoMemoryForGlyphNames;
      return;
    }
    font.glyphNames = {
        reinterpret_cast<GlyphNameEntry*>(platform.BlockMemory(font.glyphNamesBlock)),
        font.NumGlyphs};
  }

  // Without a 'post' table there is no format to check: every glyph keeps the unnamed text.
  const Address post = Entry(font, TableKind::kPost).table;
  if (post != kNoAddress) {
    auto format = image::ReadBytes(image, post, 4);
    if (format && std::equal(format->begin(), format->end(), kFormat2.begin())) {
      if (!ReadPostNames(font, image, platform, post)) {
        status = kNoMemoryForGlyphNames;
        return;
      }
    } else if (!format || !std::equal(format->begin(), format->end(), kFormat1.begin())) {
      status = kPostFormatUnsupported;
      return;
    }
  }
  if (!font.glyphNames.empty()) font.glyphNames[0] = kNotdefEntry;
  status = kLoaded;
}

std::string_view GlyphName(const Font& font, const FontImage& image, std::uint32_t glyph) {
  if (glyph >= font.glyphNames.size()) return {};
  const GlyphNameEntry entry = font.glyphNames[glyph];
  if (entry == kUnnamedEntry) return kUnnamedText;
  if (entry == kNotdefEntry) return kNotdefText;
  const Address place = image::ImageAddress(image, entry);
  auto length = image::ReadU8(image, place);
  if (!length) return {};
  auto chars = image::ReadBytes(image, AdvanceAddress(place, 1), *length);
  if (!chars) return {};
  return {reinterpret_cast<const char*>(chars->data()), chars->size()};
}

}  // namespace fontskim::truetype
