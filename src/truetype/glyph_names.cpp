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

// Glyphs wait for their names on chains, one for each run of kRunLength names, threaded through
// their own entries: a waiting glyph's entry holds its name's number and the next glyph waiting
// on the same run. One walk over the names then sets them all, whatever order they ask in.
constexpr std::uint32_t kRunLength = 16;
constexpr std::uint32_t kLastName = 0xFFFF - kFirstOwnNameIndex;
constexpr std::uint16_t kEndOfChain = 0xFFFF;  // no glyph number reaches it

GlyphNameEntry Waiting(std::uint32_t name, std::uint16_t nextGlyph) {
  return name << 16 | nextGlyph;
}
std::uint32_t NameOf(GlyphNameEntry waiting) {
  return waiting >> 16;
}
std::uint16_t NextGlyph(GlyphNameEntry waiting) {
  return static_cast<std::uint16_t>(waiting);
}

// The names of a format-2.0 'post' table in order: string k lies where k steps of (length byte +
// 1) lead from the start. A string that is not whole inside the image, and every one after it,
// has no entry.
class NameWalk {
 public:
  NameWalk(std::span<const unsigned char> names, std::uint64_t namesOffset)
      : names_(names), namesOffset_(namesOffset) {}

  // The entries of the next kRunLength strings. Strings are at most 256 bytes long, so a run
  // that starts at least kRunLength * 256 bytes before the end lies inside whatever its lengths.
  void NextRun(std::array<GlyphNameEntry, kRunLength>& entries) {
    if (names_.size() - at_ >= kRunLength * std::size_t{256}) {
      for (GlyphNameEntry& entry : entries) entry = Step();
    } else {
      for (GlyphNameEntry& entry : entries) entry = CheckedStep();
    }
  }

 private:
  GlyphNameEntry Step() {
    const auto entry = static_cast<GlyphNameEntry>(namesOffset_ + at_);
    at_ += names_[at_] + 1u;
    return entry;
  }

  GlyphNameEntry CheckedStep() {
    if (at_ >= names_.size() || names_[at_] >= names_.size() - at_) {
      at_ = names_.size();
      return kUnnamedEntry;
    }
    return Step();
  }

  std::span<const unsigned char> names_;
  std::uint64_t namesOffset_;
  std::uint64_t at_ = 0;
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

  const std::span<GlyphNameEntry> entries = font.glyphNames;
  std::vector<std::uint16_t> chainOfRun(kLastName / kRunLength + 1, kEndOfChain);
  std::size_t lastRun = 0;
  for (std::size_t i = 0; i < named; ++i) {
    const std::uint16_t index = image::BigEndian16(indices, 2 * i);
    if (index < kFirstOwnNameIndex) continue;
    const std::uint32_t name = index - kFirstOwnNameIndex;
    const std::size_t run = name / kRunLength;
    entries[i] = Waiting(name, chainOfRun[run]);
    chainOfRun[run] = static_cast<std::uint16_t>(i);
    lastRun = std::max(lastRun, run);
  }
  if (chainOfRun[lastRun] == kEndOfChain) return;  // no glyph asked for a name of its own

  NameWalk walk(image::RestOfImage(image, names),
                static_cast<std::uint64_t>(AddressDistance(names, image.blockAddress[0])));
  for (std::size_t run = 0; run <= lastRun; ++run) {
    std::array<GlyphNameEntry, kRunLength> runEntries;
    walk.NextRun(runEntries);
    for (std::uint16_t glyph = chainOfRun[run]; glyph != kEndOfChain;) {
      const GlyphNameEntry waiting = entries[glyph];
      entries[glyph] = runEntries[NameOf(waiting) % kRunLength];
      glyph = NextGlyph(waiting);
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
