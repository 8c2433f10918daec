// The run's rule over every face read whole: faces of one family name with the same bold and
// italic bits of fsSelection have one full name, since a system's font menu shows one face for
// each. Faces come in one at a time and are kept in run order; the work is linear in their number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "truetype/classification.h"

namespace fontskim::report {

inline constexpr std::string_view kFamilyStyleUnique = "family-style-unique";

// A face that gave its whole report: the FILE as typed (a file of a folder: its path), the face
// from 0, and the count a collection stores (none for a font file).
struct RunFace {
  std::string_view file;
  std::uint64_t index = 0;
  std::optional<std::uint32_t> collectionOf;
};

// A piece of a message: the program's words and a font's names as UTF-8, or a file's name as its
// bytes as typed (shown as the report shows a file name).
struct MessagePiece {
  bool fileName = false;
  std::string bytes;
};

// Faces of one family and one pair of bits that have two or more full names.
struct FamilyClash {
  std::u16string family;
  std::vector<MessagePiece> message;
  struct Face {
    std::string_view file;  // held by the rule
    std::uint64_t index;
  };
  std::vector<Face> faces;  // in run order
};

// The clashes of one family name, in the order of their first faces: one JSON line.
struct FamilyClashes {
  std::u16string_view family;
  std::vector<const FamilyClash*> clashes;
};

class FamilyRule {
 public:
  // Keeps what the rule needs of a face read whole; a face with no family name is left out.
  void AddFace(const RunFace& face, const truetype::Classification& c);

  // The findings, in the order of their first faces; their file names are the rule's, valid until
  // the next face is added.
  std::vector<FamilyClash> Clashes() const;
  // The same, one entry for each family name, in the order of its first finding.
  static std::vector<FamilyClashes> ByFamily(const std::vector<FamilyClash>& clashes);

  // The message as one UTF-8 text with the file names' bytes as typed in it: what JSON escapes.
  static std::string JoinedMessage(const FamilyClash& clash);

 private:
  struct Face {
    std::size_t file;  // in files_
    std::uint64_t index;
    std::optional<std::uint32_t> collectionOf;
    std::optional<std::u16string> fullName;
  };
  struct Group {
    std::u16string family;
    std::uint16_t bits;
    bool clash = false;
    std::vector<std::size_t> faces;  // in faces_
  };

  std::vector<std::string> files_;
  std::vector<Face> faces_;
  std::vector<Group> groups_;  // in the order of their first faces
  // A family name with its two bits as one more unit, to its group.
  std::unordered_map<std::u16string, std::size_t> groupOf_;
};

}  // namespace fontskim::report
