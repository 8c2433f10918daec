// The model of `--check`: each face's findings computed again from its JSON object's values, by
// rules written from the rule book (docs/BEHAVIOUR.md), not from the program; and the run's
// family findings over the faces read whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "whole_run/json_model.h"
#include "whole_run/json_reader.h"

namespace fontskim::fuzz {

// The face's "findings" are the model's, rule by rule and entry by entry; the text's Finding
// lines from at say the same. Answers the index after them, and whether any was found.
std::size_t CheckFaceFindings(const FaceObject& face, const std::vector<std::string_view>& segment,
                              std::size_t at, bool utf8, bool& found);

// What family-style-unique keeps of a face read whole.
struct FamilyFace {
  std::string family;
  bool italic = false;
  bool bold = false;
  std::optional<std::string> full;  // none: the face has no full name
  std::string file;                 // as JSON holds it
  std::uint64_t index = 0;
  bool maybeCut = false;  // the family or full name holds 255 UTF-16 units, perhaps of more
};
// The face as family-style-unique sees it; none when it has no family name.
std::optional<FamilyFace> FamilyFaceOf(const FaceObject& face, std::string_view fileText,
                                       std::uint64_t index);

// The run's family findings: the JSON's lines after the last face's, and the text's lines after
// the last report, one for each family and pair of bits whose faces have two or more full names.
// Answers how many there are.
std::size_t CheckFamilyFindings(const std::vector<FamilyFace>& faces, JsonLine& reader,
                                const std::vector<std::string_view>& jsonLines,
                                std::size_t nextObject,
                                const std::vector<std::string_view>& textLines, bool utf8);

}  // namespace fontskim::fuzz
