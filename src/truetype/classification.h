// What the report shows, read from the open font once: the three names and every field, each
// as a located value (its value and its offset in the file), in the report's order, and the
// first failure with its place in that order. Nothing here writes or stops.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace fontskim::image {
struct FontImage;
}  // namespace fontskim::image

// The values are plain data: the report that formats them needs nothing of the image.
namespace fontskim::truetype {

struct Font;

// A field the report shows: where it lies in its table. The same constants give both the read
// and the offset column.
struct Field {
  std::uint32_t offset;
  std::uint32_t size;
};
inline constexpr Field kMacStyle{44, 2};      // 'head'
inline constexpr Field kUsWeightClass{4, 2};  // 'OS/2'
inline constexpr Field kUsWidthClass{6, 2};
inline constexpr Field kSFamilyClass{30, 2};
inline constexpr Field kPanose{32, 10};
inline constexpr Field kFsSelection{62, 2};
inline constexpr Field kItalicAngle{4, 4};  // 'post'
inline constexpr Field kIsFixedPitch{12, 4};

// 'name' table layout.
inline constexpr std::uint32_t kNameCountOffset = 2;
inline constexpr std::uint32_t kNameStorageOffset = 4;
inline constexpr std::uint32_t kFirstNameRecordOffset = 6;
inline constexpr std::uint32_t kNameRecordSize = 12;
inline constexpr std::uint16_t kFamilyNameId = 1;
inline constexpr std::uint16_t kStyleNameId = 2;
inline constexpr std::uint16_t kFullNameId = 4;
inline constexpr std::size_t kMaxNameUnits = 255;

template <class T>
struct Located {
  T value{};
  std::uint32_t offset = 0;  // from the start of the file
};

// A name's first 255 UTF-16 units at most, as the font stores them.
struct NameUnits {
  std::array<char16_t, kMaxNameUnits> units{};
  std::size_t count = 0;

  std::basic_string_view<char16_t> view() const { return {units.data(), count}; }
};

// The steps of the report, in its order: each either is read or is where the reading stopped.
enum class Step : std::uint8_t {
  kNames,
  kHeadTable,  // found before the heading is written
  kMacStyle,
  kOs2Table,
  kUsWeightClass,
  kUsWidthClass,
  kSFamilyClass,
  kPanose,
  kFsSelection,
  kPostTable,
  kItalicAngle,
  kIsFixedPitch,
  kComplete,  // nothing stopped the reading
};

enum class ReadFailure : std::uint8_t {
  kNone,
  kNoNameTable,
  kNoUsEnglishNames,
  kNoHeadTable,
  kNoOs2Table,
  kNoPostTable,
  kHeadPastEnd,  // a field reaches past the file's last byte
  kOs2PastEnd,
  kPostPastEnd,
};

struct Classification {
  NameUnits familyName;
  NameUnits styleName;
  NameUnits fullName;
  Located<std::uint16_t> macStyle;
  Located<std::uint16_t> usWeightClass;
  Located<std::uint16_t> usWidthClass;
  Located<std::uint16_t> sFamilyClass;  // the class is the high byte, the subclass the low one
  Located<std::array<std::uint8_t, 10>> panose;
  Located<std::uint16_t> fsSelection;
  Located<std::uint32_t> italicAngle;  // 16.16 fixed point
  Located<std::uint32_t> isFixedPitch;

  // Every step before stoppedAt was read; the values of the others are left unset.
  Step stoppedAt = Step::kNames;
  ReadFailure failure = ReadFailure::kNone;

  bool Read(Step step) const { return step < stoppedAt; }
};

// Reads the names and every field of the report from the open font, through the checked
// accessor, each table found once; stops at the first failure.
void ReadClassification(const Font& font, const image::FontImage& image,
                        Classification& classification);

}  // namespace fontskim::truetype
