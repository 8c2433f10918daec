#include "truetype/open_font.h"

#include <algorithm>

#include "image/image_bytes.h"
#include "truetype/char_map.h"
#include "truetype/glyph_names.h"
#include "truetype/load_status.h"
#include "truetype/table_index.h"

namespace fontskim::truetype {
namespace {

using image::FontImage;

constexpr std::int64_t kMaxpNumGlyphsOffset = 4;

void Forget(Font& font) {
  font.charMapBlock = kNoAddress;
  font.charMap = {};
  font.glyphNamesBlock = kNoAddress;
  font.glyphNames = {};
  font.windowTags = {};
}

// The checks and the tables of a file the image holds whole; a failure gives everything back.
LoadStatus OpenHeldFont(Font& font, FontImage& image, platform::Platform& platform) {
  // The front end's own check reads the same scan later.
  font.windowTags = ScanDirectoryWindow(image);
  if (!font.windowTags.head || !font.windowTags.cmap) return kNotTrueType;
  font.FontOpen = true;
  BuildTableIndex(font, image);
  const auto present = std::count_if(font.tableIndex.begin(), font.tableIndex.end() - 1,
                                     [](const TableEntry& entry) { return entry.offset != 0; });
  if (present == 0) return kNotTrueType;
  if (present < kKnownTableCount - 1) return kObligatoryTableMissing;

  const Address maxp = Entry(font, TableKind::kMaxp).table;
  font.NumGlyphs =
      maxp == kNoAddress
          ? 0
          : image::ReadU16(image, image::AdvanceAddress(maxp, kMaxpNumGlyphsOffset)).value_or(0);
  LoadStatus status = kLoaded;
  BuildCharMap(font, image, platform, status);
  if (status == kLoaded) BuildGlyphNames(font, image, platform, status);
  return status;
}

// Every open ends here: a failure gives back all it obtained.
LoadStatus Opened(Font& font, FontImage& image, platform::Platform& platform, LoadStatus status) {
  if (status == kLoaded) status = OpenHeldFont(font, image, platform);
  if (status != kLoaded) CloseFont(font, image, platform);
  return status;
}

}  // namespace

LoadStatus OpenFontFile(Font& font, FontImage& image, platform::Platform& platform,
                        platform::FileHandle file) {
  if (font.FontOpen) return kAlreadyOpenOrTooLarge;
  Forget(font);
  return Opened(font, image, platform, image::ReadImage(image, platform, file));
}

LoadStatus OpenFontBytes(Font& font, FontImage& image, platform::Platform& platform,
                         std::span<const unsigned char> bytes) {
  if (font.FontOpen) return kAlreadyOpenOrTooLarge;
  Forget(font);
  return Opened(font, image, platform, image::LoadImage(image, platform, bytes));
}

LoadStatus OpenFont(Font& font, FontImage& image, platform::Platform& platform,
                    std::string_view fileName) {
  if (font.FontOpen) return kAlreadyOpenOrTooLarge;
  Forget(font);
  LoadStatus status = kLoaded;
  const platform::FileHandle file = platform.OpenFile(fileName, status);
  if (status != kLoaded) return status;
  status = image::ReadImage(image, platform, file);
  // A failed close counts only when everything before it succeeded.
  LoadStatus closeStatus = kLoaded;
  platform.CloseFile(file, closeStatus);
  if (status == kLoaded) status = closeStatus;
  return Opened(font, image, platform, status);
}

void CloseFont(Font& font, FontImage& image, platform::Platform& platform) {
  if (font.charMapBlock != kNoAddress) {
    platform.ReturnBlock(font.charMapBlock, font.charMapSize);
    font.charMapBlock = kNoAddress;
    font.charMap = {};
  }
  if (font.glyphNamesBlock != kNoAddress) {
    platform.ReturnBlock(font.glyphNamesBlock, font.glyphNamesSize);
    font.glyphNamesBlock = kNoAddress;
    font.glyphNames = {};
  }
  image::ReleaseImage(image, platform);
  font.FontOpen = false;
}

}  // namespace fontskim::truetype
