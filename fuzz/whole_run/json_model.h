// The model of `--json`: each FILE's and face's object, its members in their order and only
// where the face has them, each value as the bytes and the classic run say.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "whole_run/classic_model.h"
#include "whole_run/font_model.h"
#include "whole_run/json_reader.h"

namespace fontskim::fuzz {

// A FILE that does not open or is not a font: "file" and "error" alone.
void CheckFileFailedObject(const Json& object, std::string_view fileText, std::uint64_t code,
                           std::string_view message);

// A face's object: "file", "index" and "faces" as the model says. A face that is not a font has
// "error" alone after them; every other has "names" and "fields" together or neither, then
// "classic" as the classic run answered, then "error" where the reading stopped.
struct FaceObject {
  std::optional<Json> names;
  std::optional<Json> fields;
  std::optional<Json> axes;
  std::optional<Json> instances;
  std::optional<Json> findings;
  std::string_view failure;  // "error"'s message; empty: the reading is whole
};
void CheckFaceHeader(const Json& object, std::string_view fileText, std::uint64_t index,
                     std::uint64_t faces);
void CheckNotAFontObject(const Json& object);
FaceObject CheckFaceObject(const Json& object, const ClassicRun& classic);

// The names' keys: the three first, then those of the other name IDs the run holds, by ID.
void CheckNameKeys(const Json& names);

// The fields the model expects, at its offsets, each "value" the file's bytes there, the words
// that derive from the bits as the bits say.
// In a web font (fromTable) "offset" is null and "tableOffset" holds the place.
void CheckFields(const Json& fields, std::string_view bytes, const FieldsModel& model,
                 bool fromTable);
// A field of a FILE the model does not read: its place's members, in order.
void CheckFieldShape(const Json& field);

// 'fvar''s axes and instances at the model's offsets, each value the file's bytes there.
void CheckVariations(const FaceObject& face, std::string_view bytes, const FieldsModel& model,
                     bool fromTable);

// A 16.16 value as JSON writes it: raw / 65536 exactly, in the fewest digits that read back.
void CheckFixed(const Json& value, std::uint32_t raw);

}  // namespace fontskim::fuzz
