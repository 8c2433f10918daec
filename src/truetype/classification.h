// What the report shows, read once from a face of a font file: the three names and every field,
// each as a located value (its value and its offset in the file), in the report's order, and the
// first failure with its place in that order. The same reading serves the image of the classic run
// and a file read where it lies. Nothing here writes or stops.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
inline constexpr Field kFsType{8, 2};  // 'OS/2', the second form's
inline constexpr Field kAchVendID{58, 4};
inline constexpr Field kNumGlyphs{4, 2};  // 'maxp'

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
  std::uint64_t offset = 0;  // from the start of the file; unset in a web font (see FaceTables)
  std::uint64_t tableOffset = 0;  // from the start of its table
};

// Where one table's bytes are read: what holds them and where the table starts in it. A font
// file's table is read in the file itself; a web font's is decoded and held apart, so that a field
// past its end is past the end of what holds it.
struct TablePlace {
  image::FileBytes* bytes = nullptr;
  std::uint64_t start = 0;
  bool damaged = false;  // a web font's table whose stream could not be decoded
};

// The tables the report reads, as the face's directory lists them; none for a table the directory
// does not list, or lists at an offset outside the file.
struct FaceTables {
  std::optional<TablePlace> name;
  std::optional<TablePlace> head;
  std::optional<TablePlace> os2;
  std::optional<TablePlace> post;
  std::optional<TablePlace> maxp;
  std::optional<TablePlace> fvar;
  // A web font's offsets count from each table's start: none of them lies in the file.
  bool offsetsFromTables = false;
  // For the classic load: its 'cmap', and which of the ten tables it knows (truetype/font.h, a
  // bit each in their order) the directory lists at an offset other than 0.
  std::optional<TablePlace> cmap;
  std::uint16_t listedKinds = 0;
};

// A name's first 255 UTF-16 units at most, as the font stores them.
struct NameUnits {
  std::array<char16_t, kMaxNameUnits> units;  // only the first count are written
  std::size_t count = 0;
  bool found = false;  // a record of the run gave it

  std::basic_string_view<char16_t> view() const { return {units.data(), count}; }
};

// The name IDs the second form shows beyond the three of the heading (0, 3, 5 to 14, 16 to 25).
inline constexpr std::size_t kNameIdCount = 26;

// A whole name string, every UTF-16 unit that lies inside what holds the table, and where its
// string lies (a finding names it).
struct NameString {
  std::u16string units;
  bool found = false;  // a record of the run gave it
  std::uint64_t offset = 0;
  std::uint64_t tableOffset = 0;

  std::u16string_view view() const { return units; }
};

// What names an axis or an instance: an index into Variations::names, or none.
inline constexpr std::size_t kNoName = static_cast<std::size_t>(-1);

// A 'fvar' axis record; values are 16.16 fixed point, as stored.
struct Axis {
  std::array<unsigned char, 4> tag{};
  std::int32_t min = 0;
  std::int32_t defaultValue = 0;
  std::int32_t max = 0;
  std::uint16_t nameId = 0;
  std::size_t name = kNoName;  // the run's name of nameId
  std::uint64_t offset = 0;    // the record's
  std::uint64_t tableOffset = 0;
};

// A 'fvar' named instance record.
struct Instance {
  std::uint16_t subfamilyNameId = 0;
  // Present when the record is long enough to hold one and it is not 0xFFFF.
  std::optional<std::uint16_t> postScriptNameId;
  std::size_t name = kNoName;             // the run's name of subfamilyNameId
  std::size_t postScriptName = kNoName;   // the run's name of postScriptNameId
  std::vector<std::int32_t> coordinates;  // one for each axis, in the axes' order
  std::uint64_t offset = 0;               // the record's
  std::uint64_t tableOffset = 0;
};

struct Variations {
  std::vector<Axis> axes;
  std::vector<Instance> instances;
  // The names the axes and instances give, each record's string read once however many name it.
  std::vector<NameString> names;

  // The name at index, or none for kNoName.
  const NameString* Name(std::size_t index) const {
    return index < names.size() ? &names[index] : nullptr;
  }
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
  // The second form's fields and steps (the classic run stops before them).
  kFsType,
  kAchVendID,
  kNumGlyphs,  // only when the directory lists 'maxp'
  kFvar,       // only when the directory lists 'fvar'
  kComplete,   // nothing stopped the reading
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
  kMaxpPastEnd,
  kFvarPastEnd,
  kFvarDamaged,  // a majorVersion, axisSize or instanceSize no reader can follow
  // A web font's table whose stream could not be decoded, found where the report needs it.
  kNameDamaged,
  kHeadDamaged,
  kOs2Damaged,
  kPostDamaged,
  kMaxpDamaged,
};

// How much of a face is read: the classic run's report, or the second form's, which also reads
// every name whole, fsType, achVendID, numGlyphs and 'fvar'.
enum class Scope : std::uint8_t { kClassic, kEveryFont };

struct Classification {
  Scope scope = Scope::kClassic;  // what was asked for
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

  // The second form's: every name of the run by ID (only those the second form shows are read),
  // fsType, achVendID, numGlyphs when the face lists 'maxp', the axes and instances when it
  // lists 'fvar'.
  std::array<NameString, kNameIdCount> names;
  Located<std::uint16_t> fsType;
  Located<std::array<unsigned char, 4>> achVendID;
  bool hasMaxp = false;
  Located<std::uint16_t> numGlyphs;
  bool hasFvar = false;
  Variations variations;
  bool offsetsFromTables = false;  // a web font's: every offset counts from its table's start

  // Every step before stoppedAt was read; the values of the others are left unset.
  Step stoppedAt = Step::kNames;
  ReadFailure failure = ReadFailure::kNone;

  bool Read(Step step) const { return step < stoppedAt; }
};

// Reads the names and every field of the report from the face whose tables lie where tables
// says, each through its place's checked accessor; stops at the first failure.
void ReadClassification(const FaceTables& tables, Scope scope, Classification& classification);

}  // namespace fontskim::truetype
