// What the report shows, read once from a face of a font file: the three names and every field,
// each as a located value (its value and its offset in the file), in the report's order, and the
// first failure with its place in that order. The same reading serves the image of the classic run
// and a file read where it lies. Nothing here writes or stops.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace fontskim::image {
class FileBytes;
}  // namespace fontskim::image

// The values are plain data: the report that formats them needs nothing of the image.
namespace fontskim::truetype {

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
  std::uint64_t offset = 0;  // from the start of the file
};

// Where the tables the report reads start in the file; none for a table the face's directory
// does not list, or lists at an offset outside the file.
struct FaceTables {
  std::optional<std::uint64_t> name;
  std::optional<std::uint64_t> head;
  std::optional<std::uint64_t> os2;
  std::optional<std::uint64_t> post;
};

// A name's first 255 UTF-16 units at most, as the font stores them.
struct NameUnits {
  std::array<char16_t, kMaxNameUnits> units;  // only the first count are written
  std::size_t count = 0;
  bool found = false;  // a record of the run gave it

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

// Reads the names and every field of the report from the face whose tables lie where tables
// says, through the checked accessor; stops at the first failure.
void ReadClassification(image::FileBytes& bytes, const FaceTables& tables,
                        Classification& classification);

}  // namespace fontskim::truetype
