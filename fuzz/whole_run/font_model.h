// An independent model of what the program reads of a FILE (docs/BEHAVIOUR.md, Faces): its
// faces, each face's tables and the fields of the report, from the bytes alone.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "whole_run/input.h"

namespace fontskim::fuzz {

// The faces a FILE holds: the first four bytes, a collection's numFonts and its offsets inside
// the file; none when it is not a font.
struct FacesModel {
  bool collection = false;
  std::uint32_t stored = 0;
  std::vector<std::uint64_t> offsets;
};

FacesModel FacesOf(std::string_view bytes);

// The FILEs a run reads for these names, in order, each with the path it is shown by: "-" is
// standard input (empty after its first), a directory every file under it whose first four
// bytes are a font's, a collection's or a web font's, in the byte order of their names. No
// file: the name opens nothing.
struct FileRead {
  std::string path;
  const FileSpec* file;
};
std::vector<FileRead> FilesRead(const Input& in, const std::vector<std::string>& names);
// A file that begins 'wOFF' or 'wOF2'.
bool IsWebFont(std::string_view bytes);
// A font's version at that offset of the file.
bool FontAt(std::string_view bytes, std::uint64_t offset);

// Where a face's directory puts the tables the report reads: of the records wholly inside the
// file the last of a tag decides, and one whose offset lies outside the file is absent.
struct TablesModel {
  std::optional<std::uint64_t> name, head, os2, post, maxp, fvar;
};

TablesModel TablesOf(std::string_view bytes, std::uint64_t offset);

// The report's fields in its order: where each lies in its table. numGlyphs is read only when
// the directory lists 'maxp'.
struct FieldPlace {
  std::string_view key;
  std::string_view table;
  std::uint32_t at;
  std::uint32_t size;
};
inline constexpr std::array<FieldPlace, 11> kFieldPlaces = {{{"macStyle", "head", 44, 2},
                                                             {"usWeightClass", "OS/2", 4, 2},
                                                             {"usWidthClass", "OS/2", 6, 2},
                                                             {"sFamilyClass", "OS/2", 30, 2},
                                                             {"Panose", "OS/2", 32, 10},
                                                             {"fsSelection", "OS/2", 62, 2},
                                                             {"italicAngle", "post", 4, 4},
                                                             {"isFixedPitch", "post", 12, 4},
                                                             {"fsType", "OS/2", 8, 2},
                                                             {"achVendID", "OS/2", 58, 4},
                                                             {"numGlyphs", "maxp", 4, 2}}};
const FieldPlace* PlaceOf(std::string_view key);

struct FieldModel {
  const FieldPlace* place;
  std::uint64_t offset;      // from the start of the file
  std::uint64_t tableStart;  // where its table starts
};

// A variable font's 'fvar': its axis and instance records, read whole before any is shown.
struct AxisModel {
  std::uint64_t offset;
  std::uint64_t tableOffset;
};
struct InstanceModel {
  std::uint64_t offset;
  std::uint64_t tableOffset;
  bool postScriptName;  // instanceSize holds one and it is not 0xFFFF
};
struct VariationsModel {
  std::vector<AxisModel> axes;
  std::vector<InstanceModel> instances;
};

// The fields a face's reading gets through once its names are read, its 'fvar' if it lists one,
// and where it stops.
struct FieldsModel {
  std::vector<FieldModel> fields;
  std::optional<VariationsModel> variations;
  std::string failure;  // empty: the reading is whole
  bool headFound = false;
};

FieldsModel FieldsOf(std::string_view bytes, const TablesModel& tables);
// Each instance's coordinate for each axis, as the records hold them.
std::vector<std::vector<double>> CoordinatesOf(std::string_view bytes, const FieldsModel& model);

// True when a wrapper's face at offset 0 reads what the font did before it was wrapped: no moved
// offset passed 2^32, and no table the report reads starts among the directory's moved bytes
// (a directory that claims more records than it has moves bytes of the tables after it).
bool IsOriginalFont(const Wrap& wrap);

}  // namespace fontskim::fuzz
