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

// The own names of a format-2.0 table, found one after another as far as the glyphs ask: string
// k lies where k steps of (length byte + 1) lead from the start. A string that is not whole inside
// the image, and every one after it, has no place (the unnamed entry).
class NameWalk {
 public:
  NameWalk(std::span<const unsigned char> names, std::uint64_t namesOffset,
           std::span<GlyphNameEntry> places)
      : names_(names), namesOffset_(namesOffset), places_(places) {}

  GlyphNameEntry PlaceOf(std::uint32_t name) {
    while (found_ <= name && !ended_) {
      if (at_ >= names_.size() || names_[at_] >= names_.size() - at_) {
        ended_ = true;
        break;
      }
      places_[found_++] = static_cast<GlyphNameEntry>(namesOffset_ + at_);
      at_ += names_[at_] + 1u;
    }
    return name < found_ ? places_[name] : kUnnamedEntry;
  }

 private:
  std::span<const unsigned char> names_;
  std::uint64_t namesOffset_;
  std::span<GlyphNameEntry> places_;
  std::size_t found_ = 0;
  std::uint64_t at_ = 0;
  bool ended_ = false;
};

// A name index is 16 bits, so at most this many names of their own can be asked for.
constexpr std::size_t kMostOwnNames = 0x10000 - kFirstOwnNameIndex;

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

  // Working memory outside the heap's budget, taken when the first glyph asks for a name of its
  // own; refused, the table cannot be built.
  std::optional<platform::WorkingBuffer<GlyphNameEntry>> places;
  std::optional<NameWalk> walk;
  for (std::size_t i = 0; i < named; ++i) {
    const std::uint16_t index = image::BigEndian16(indices, 2 * i);
    if (index < kFirstOwnNameIndex) continue;
    if (!walk) {
      places.emplace(platform, kMostOwnNames);
      if (!places->obtained()) return false;
      walk.emplace(image::RestOfImage(image, names),
                   static_cast<std::uint64_t>(AddressDistance(names, image.blockAddress[0])),
                   places->span());
    }
    font.glyphNames[i] = walk->PlaceOf(index - kFirstOwnNameIndex);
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
