// Big-endian numbers in a byte string: a read past its end reads 0, as a header cut short does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fontskim::fuzz {

inline unsigned ByteAt(std::string_view bytes, std::uint64_t at) {
  return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0U;
}

inline unsigned BigEndian16(std::string_view bytes, std::uint64_t at) {
  return ByteAt(bytes, at) << 8 | ByteAt(bytes, at + 1);
}

inline std::uint32_t BigEndian32(std::string_view bytes, std::uint64_t at) {
  return std::uint32_t{BigEndian16(bytes, at)} << 16 | BigEndian16(bytes, at + 2);
}

inline void PutBigEndian32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t k = 0; k < 4; ++k) {
    bytes[at + k] = static_cast<char>(value >> (24 - 8 * k) & 0xFFU);
  }
}

}  // namespace fontskim::fuzz
