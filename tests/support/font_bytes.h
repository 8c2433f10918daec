// A built font file's big-endian values, read and written in place, and where its directory
// records lie.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fontskim::testing {

inline void PutU32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t k = 0; k < 4; ++k) {
    bytes[at + k] = static_cast<char>((value >> (24 - 8 * k)) & 0xFF);
  }
}

inline unsigned GetU16(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) << 8 |
         static_cast<unsigned char>(bytes[at + 1]);
}

inline std::uint32_t GetU32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t k = 0; k < 4; ++k)
    value = value << 8 | static_cast<unsigned char>(bytes[at + k]);
  return value;
}

// The index of the directory record with tag (the first one), or -1.
inline int RecordIndex(const std::string& file, std::string_view tag) {
  const unsigned numTables = GetU16(file, 4);
  for (unsigned r = 0; r < numTables && 12 + 16 * r + 16 <= file.size(); ++r) {
    if (file.compare(12 + 16 * r, 4, tag) == 0) return static_cast<int>(r);
  }
  return -1;
}

}  // namespace fontskim::testing
