#include "truetype/glyph_names.h"

#include <algorithm>
#include <array>
#include <vector>

#include "image/image_bytes.h"

namespace fontskim::truetype {
namespace {

using image::AdvanceAddress;
using image::FontImage;

constexpr std::array<unsigned char, 4> kFormat1 = {0, 1, 0, 0};
constexpr std::array<unsigned char, 4> kFormat2 = {0, 2, 0, 0};

// The places of the strings in a format-2.0 names area, found by walking from its start: string
// k lies where k steps of (length byte + 1) lead. The places found are kept, so that each glyph's
// walk costs nothing that an earlier glyph's walk has already paid for.
class NameWalk {
 public:
  NameWalk(const FontImage& image, Address names) : image_(image), names_(names), offsets_{0} {}

  // The place of string k, or none when the walk leaves the image before reaching it.
  Address Place(std::uint32_t k) {
    while (offsets_.size() <= k) {
      auto length = image::ReadU8(image_, AdvanceAddress(names_, offsets_.back()));
      if (!length) return kNoAddress;
      offsets_.push_back(offsets_.back() + *length + 1);
    }
    return AdvanceAddress(names_, offsets_[k]);
  }

 private:
  const FontImage& image_;
  Address names_;
  // From the start of the names; at most 65,278 strings of at most 256 bytes each.
  std::vector<std::uint32_t> offsets_;
};

}  // namespace

void ReadPostNames(Font& font, const FontImage& image, Address post) {
  auto numberOfGlyphs = image::ReadU16(image, AdvanceAddress(post, kPostNumberOfGlyphsOffset));
  if (!numberOfGlyphs) return;
  const std::int64_t n = *numberOfGlyphs;
  NameWalk walk(image, AdvanceAddress(post, kPostGlyphNameIndexOffset + 2 * n));
  const std::int64_t named = std::min<std::int64_t>(n, font.NumGlyphs);
  for (std::int64_t i = 0; i < named; ++i) {
    auto index = image::ReadU16(image, AdvanceAddress(post, kPostGlyphNameIndexOffset + 2 * i));
    if (!index || *index < kFirstOwnNameIndex) continue;
    Address place = walk.Place(*index - kFirstOwnNameIndex);
    auto length = image::ReadU8(image, place);
    // Only a name that lies wholly inside the image is referred to.
    if (!length || !image::ImageHolds(image, place, std::uint64_t{*length} + 1)) continue;
    font.glyphNames[static_cast<std::size_t>(i)] =
        static_cast<GlyphNameEntry>(image::AddressDistance(place, image.blockAddress[0]));
  }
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
      ReadPostNames(font, image, post);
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
