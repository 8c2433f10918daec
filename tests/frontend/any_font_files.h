// Font collections ('ttcf') built byte by byte for whole runs: the header, numFonts offsets, then
// the faces, each face's table offsets counted from the start of the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "font_builder/font_builder.h"

namespace fontskim::testing {

inline void PutU32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t k = 0; k < 4; ++k) {
    bytes[at + k] = static_cast<char>((value >> (24 - 8 * k)) & 0xFF);
  }
}

inline std::uint32_t GetU32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t k = 0; k < 4; ++k)
    value = value << 8 | static_cast<unsigned char>(bytes[at + k]);
  return value;
}

// A face as FontBuilder::Build lays it out (tables offset from its own start), its table offsets
// moved by base: the face as it lies base bytes into a file.
inline std::string PlacedFace(std::string face, std::size_t base) {
  const unsigned numTables =
      static_cast<unsigned char>(face[4]) << 8 | static_cast<unsigned char>(face[5]);
  for (std::size_t r = 0; r < numTables; ++r) {
    const std::size_t field = 12 + 16 * r + 8;
    PutU32(face, field, GetU32(face, field) + static_cast<std::uint32_t>(base));
  }
  return face;
}

// One part of a collection after its header: a built font (its tables moved to where it lies),
// or raw bytes laid as they are.
struct CollectionPart {
  std::string bytes;
  bool isFont = true;
};

struct CollectionFile {
  std::string bytes;
  std::vector<std::size_t> bases;  // where each part starts
};

// numFonts is the number of parts, with an offset to each.
inline CollectionFile Collection(const std::vector<CollectionPart>& parts) {
  CollectionFile file;
  Bytes header;
  header.Tag("ttcf").U32(0x00010000).U32(static_cast<std::uint32_t>(parts.size()));
  std::size_t at = 12 + 4 * parts.size();
  for (const CollectionPart& part : parts) {
    file.bases.push_back(at);
    header.U32(static_cast<std::uint32_t>(at));
    at += part.bytes.size();
  }
  file.bytes = header.str();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    file.bytes += parts[i].isFont ? PlacedFace(parts[i].bytes, file.bases[i]) : parts[i].bytes;
  }
  return file;
}

}  // namespace fontskim::testing
