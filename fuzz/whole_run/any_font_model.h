// The model of `--any-font`: each face's text report, rebuilt from its JSON object, and the
// Console's failure lines, FILE by FILE and face by face.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "whole_run/classic_model.h"
#include "whole_run/font_model.h"
#include "whole_run/json_reader.h"

namespace fontskim::fuzz {

// A name as the report shows the JSON's, at most limit UTF-16 units of it: "?" for a control, a
// character that reorders the line, U+FFFD from a lone surrogate, or, outside a UTF-8 locale,
// a character above U+00FF; every other character as it is. null is empty.
inline constexpr std::size_t kShownUnits = 255;
void CheckSameName(std::string_view shown, const Json& name, bool utf8, std::size_t limit);
// The same for a name at the front of shown, taken from it.
void TakeName(std::string_view& shown, const Json& name, bool utf8, std::size_t limit);

// The report's lines split into the faces' reports, each starting with its "File name:" line;
// the empty line between two is checked and dropped.
std::vector<std::vector<std::string_view>> FaceReports(const std::vector<std::string_view>& lines);

// The field lines the text report must show for a face, made from its JSON fields (offset
// column, raw values in hex or decimal, the words, the family class and subclass, the Panose
// names, the attributes).
std::vector<std::string> FieldLines(const Json& fields);

// A face report's heading: the plain shown name, the Face line in a collection, the names as
// the report shows the JSON's, and the offset note. Answers how many lines it takes.
// In a web font (fromTable) the offsets are from the start of each table, and the note says so.
std::size_t CheckHeading(const std::vector<std::string_view>& segment, std::string_view shown,
                         std::string_view faceText, const Json& names, bool utf8, bool fromTable);

// The 'fvar' lines from index at: one for each axis, then one for each instance, made from the
// JSON's; an instance shows a value for each axis, values[instance][axis] where the model read
// them. Answers the index after them.
std::size_t CheckVariationLines(const std::vector<std::string_view>& segment, std::size_t at,
                                const Json& axes, const Json& instances, bool utf8,
                                const std::vector<std::vector<double>>* values);

// The classic report's lines, each field's offset moved by shift, against the face's: the same
// but the first line (the plain shown name) and, in a collection, the Face line.
// How the classic report's offsets move: by shift, or, where tables is set (a web font), to the
// offset from the start of the line's table.
struct ClassicOffsets {
  std::uint64_t shift = 0;
  const TablesModel* tables = nullptr;
};
void CheckAgainstClassic(const std::optional<std::vector<std::string_view>>& segment,
                         bool collection, const ClassicRun& classic, ClassicOffsets offsets,
                         std::string_view failure);

// A Console line made of these parts: each FILE's line is led by its plain shown name and ": ",
// or, in a collection, " (face N of M): ".
bool IsLine(std::string_view line, std::initializer_list<std::string_view> parts);

}  // namespace fontskim::fuzz
