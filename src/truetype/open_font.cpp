/*
 * Takes a file name through to a readable font: the file is read into the image and closed, the
 * start of the image is scanned for tags, the directory is indexed, and the character map and then
 * the glyph names are built. Each later stage starts only while the status is still kLoaded, so
 * the first failure is the one reported. A failure past the already-open check leaves through one
 * exit that undoes what was obtained.
 */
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

// kNoAddress marks a block that is not held, so this works whichever stage failed.
void UndoOpen(Font& font, FontImage& image, platform::Platform& platform) {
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

}  // namespace

std::int32_t OpenFont(Font& font, FontImage& image, platform::Platform& platform,
                      std::string_view fileName, LoadStatus& status) {
  // Returns without UndoOpen, since the font that is already open must keep its blocks and image.
  if (font.FontOpen) {
    status = kAlreadyOpenOrTooLarge;
    return 0;
  }
  font.charMapBlock = kNoAddress;
  font.charMap = {};
  font.glyphNamesBlock = kNoAddress;
  font.glyphNames = {};
  font.windowTags = {};

  std::int32_t size = 0;
  platform::FileHandle file = platform.OpenFile(fileName, status);
  if (status == kLoaded) {
    size = image::ReadImage(image, platform, file, status);
    // The close has its own status so that a read error survives it: read 100 and close 5 give
    // 100.
    LoadStatus closeStatus = kLoaded;
    platform.CloseFile(file, closeStatus);
    if (status == kLoaded) status = closeStatus;
  }

  if (status == kLoaded) {
    // The front end's own check reads the same scan later.
    font.windowTags = ScanDirectoryWindow(image);
    if (!font.windowTags.head || !font.windowTags.cmap) {
      status = kNotTrueType;
    } else {
      font.FontOpen = true;
      BuildTableIndex(font, image);
      // The last slot is not counted, so a font that lacks just that table passes here. An offset
      // of 0 counts as missing.
      auto present = std::count_if(font.tableIndex.begin(), font.tableIndex.end() - 1,
                                   [](const TableEntry& entry) { return entry.offset != 0; });
      if (present == 0) {
        status = kNotTrueType;
      } else if (present < kKnownTableCount - 1) {
        status = kObligatoryTableMissing;
      }
    }
  }

  if (status == kLoaded) {
    const Address maxp = Entry(font, TableKind::kMaxp).table;
    font.NumGlyphs =
        maxp == kNoAddress
            ? 0
            : image::ReadU16(image, image::AdvanceAddress(maxp, kMaxpNumGlyphsOffset)).value_or(0);
    BuildCharMap(font, image, platform, status);
    if (status == kLoaded) BuildGlyphNames(font, image, platform, status);
  }

  if (status == kLoaded) return size;
  UndoOpen(font, image, platform);
  return 0;
}

}  // namespace fontskim::truetype
