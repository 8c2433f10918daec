/*
 * Finds faces that share a family name and style bits but differ in full name, and words a message
 * for each such group. AddFace files each face under its group through a hash map and marks a
 * clash as it goes, so Clashes only walks the groups and builds text. Faces, files and groups
 * refer to one another by index, which stays valid while the vectors grow. ByFamily points into
 * the vector it is given, so that vector must outlive its result.
 */
#include "report/family_rule.h"

#include "report/verdict.h"

namespace fontskim::report {
namespace {

constexpr std::uint16_t kSelectionItalic = 1u << 0;
constexpr std::uint16_t kSelectionBold = 1u << 5;

}  // namespace

void FamilyRule::AddFace(const RunFace& face, const truetype::Classification& c) {
  const truetype::NameString& family = c.names[truetype::kFamilyNameId];
  if (!family.found) return;
  const truetype::NameString& full = c.names[truetype::kFullNameId];
  // The faces of one file come together: each file is kept once.
  if (files_.empty() || files_.back() != face.file) files_.emplace_back(face.file);
  faces_.push_back({files_.size() - 1, face.index, face.collectionOf,
                    full.found ? std::optional(full.units) : std::nullopt});

  const auto bits =
      static_cast<std::uint16_t>(c.fsSelection.value & (kSelectionItalic | kSelectionBold));
  // The bits go last as one unit, so one family name gives separate keys for bold (0x20), italic
  // (0x01), both (0x21) and neither (0).
  std::u16string key;
  key.reserve(family.units.size() + 1);
  key.append(family.units).push_back(static_cast<char16_t>(bits));
  const auto [place, added] = groupOf_.try_emplace(std::move(key), groups_.size());
  if (added) groups_.push_back({family.units, bits, false, {}});
  Group& group = groups_[place->second];
  // Comparing with the group's first face is enough: faces that all equal it equal each other. A
  // missing full name differs from a present one, so a named and an unnamed face clash, while two
  // unnamed faces do not.
  if (!group.faces.empty() && faces_[group.faces.front()].fullName != faces_.back().fullName) {
    group.clash = true;
  }
  group.faces.push_back(faces_.size() - 1);
}

std::vector<FamilyClash> FamilyRule::Clashes() const {
  std::vector<FamilyClash> clashes;
  for (const Group& group : groups_) {
    if (!group.clash) continue;
    FamilyClash& clash = clashes.emplace_back();
    clash.family = group.family;
    std::vector<MessagePiece>& m = clash.message;
    // Text joins the last piece unless that is a file name, so words and file names stay in
    // separate pieces. The name lambda relies on this: after the opening quote, the last piece is
    // text it can append to.
    auto words = [&m](std::string_view text) {
      if (m.empty() || m.back().fileName) m.push_back({false, {}});
      m.back().bytes.append(text);
    };
    auto name = [&](std::u16string_view units) {
      words("\"");
      AppendName(m.back().bytes, units);
      words("\"");
    };
    words("family name (ID 1) ");
    name(group.family);
    words(" has faces of more than one full name (ID 4) with fsSelection bit 5 (bold) ");
    words((group.bits & kSelectionBold) != 0 ? "set" : "clear");
    words(" and bit 0 (italic) ");
    words((group.bits & kSelectionItalic) != 0 ? "set" : "clear");
    words(", and a font menu shows only one of them: ");
    for (std::size_t n = 0; n < group.faces.size(); ++n) {
      const Face& face = faces_[group.faces[n]];
      if (n != 0) words(", ");
      if (face.fullName) {
        name(*face.fullName);
      } else {
        words("no full name");
      }
      words(" in ");
      m.push_back({true, files_[face.file]});
      if (face.collectionOf) {
        words(" (face ");
        words(std::to_string(face.index + 1));
        words(" of ");
        words(std::to_string(*face.collectionOf));
        words(")");
      }
      clash.faces.push_back({files_[face.file], face.index});
    }
    words("; give each style its own fsSelection bits or family name, or the faces one full name");
  }
  return clashes;
}

std::vector<FamilyClashes> FamilyRule::ByFamily(const std::vector<FamilyClash>& clashes) {
  std::vector<FamilyClashes> families;
  std::unordered_map<std::u16string_view, std::size_t> familyOf;
  for (const FamilyClash& clash : clashes) {
    const auto [place, added] = familyOf.try_emplace(clash.family, families.size());
    if (added) families.push_back({clash.family, {}});
    families[place->second].clashes.push_back(&clash);
  }
  return families;
}

std::string FamilyRule::JoinedMessage(const FamilyClash& clash) {
  std::string joined;
  for (const MessagePiece& piece : clash.message) joined += piece.bytes;
  return joined;
}

}  // namespace fontskim::report
