#include "truetype/glyph_names.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "image/image_bytes.h"

namespace fontskim::truetype {
namespace {

using image::AddressDistance;
using image::AdvanceAddress;
using image::FontImage;

constexpr std::array<unsigned char, 4> kFormat1 = {0, 1, 0, 0};
constexpr std::array<unsigned char, 4> kFormat2 = {0, 2, 0, 0};

// The strings of a format-2.0 names area, as far as the image holds them: string k lies where
// k steps of (length byte + 1) lead from the start. Every 8th place found is kept, so that a
// glyph's walk starts at most 7 strings before its own whatever order the glyphs ask in, and
// the places kept stay small.
class NameWalk {
 public:
  explicit NameWalk(std::span<const unsigned char> names) : names_(names), kept_{0} {}

  // Where string k starts, from the start of the names, when the whole string lies inside.
  std::optional<std::uint32_t> Find(std::uint32_t k) {
    while (kept_.size() <= k / kStride) {
      const std::uint32_t next = Walk(kept_.back(), kStride);
      if (next == kOutside) return std::nullopt;
      kept_.push_back(next);
    }
    const std::uint32_t at = Walk(kept_[k / kStride], k % kStride);
    if (at >= names_.size() || names_[at] >= names_.size() - at) return std::nullopt;
    return at;
  }

 private:
  static constexpr std::uint32_t kStride = 8;
  static constexpr std::uint32_t kOutside = 0xFFFF'FFFF;

  // The place steps strings on from at, or kOutside when the walk leaves the image first.
  std::uint32_t Walk(std::uint32_t at, std::uint32_t steps) const {
    for (; steps > 0; --steps) {
      if (at >= names_.size()) return kOutside;
      at += names_[at] + 1u;
    }
    return at;
  }

  std::span<const unsigned char> names_;
  std::vector<std::uint32_t> kept_;  // the places of strings 0, 8, 16, ...
};

}  // namespace

void ReadPostNames(Font& font, const FontImage& image, Address post) {
  auto numberOfGlyphs = image::ReadU16(image, AdvanceAddress(post, kPostNumberOfGlyphsOffset));
  if (!numberOfGlyphs) return;
  const Address firstIndex = AdvanceAddress(post, kPostGlyphNameIndexOffset);
  const Address names = AdvanceAddress(firstIndex, 2 * std::int64_t{*numberOfGlyphs});
  // Index entries past the image's end leave their glyphs unnamed.
  const std::span<const unsigned char> indices = image::RestOfImage(image, firstIndex);
  const std::size_t named =
      std::min<std::size_t>({*numberOfGlyphs, font.NumGlyphs, indices.size() / 2});
  const auto namesOffset =
      static_cast<std::uint64_t>(AddressDistance(names, image.blockAddress[0]));
  NameWalk walk(image::RestOfImage(image, names));

  for (std::size_t i = 0; i < named; ++i) {
    const std::uint16_t index = image::BigEndian16(indices, 2 * i);
    if (index < kFirstOwnNameIndex) continue;
    if (auto at = walk.Find(index - kFirstOwnNameIndex)) {
      font.glyphNames[i] = static_cast<GlyphNameEntry>(namesOffset + *at);
    }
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
