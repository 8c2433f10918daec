// The pieces of the one way to read font bytes (file_bytes.h): the bounds check every read makes
// before it happens, and big-endian values from the bytes it has checked.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

namespace fontskim::image {

// Big-endian values at offset at of bytes that the accessor has already checked. The span
// checks itself where the library's assertions are on (the sanitizer and debug builds): a
// caller asking for more than was checked aborts here.
inline std::uint16_t BigEndian16(std::span<const unsigned char> bytes, std::size_t at) {
  std::uint16_t value;
  std::memcpy(&value, bytes.subspan(at, 2).data(), 2);
  return std::endian::native == std::endian::big ? value : __builtin_bswap16(value);
}
inline std::uint32_t BigEndian32(std::span<const unsigned char> bytes, std::size_t at) {
  std::uint32_t value;
  std::memcpy(&value, bytes.subspan(at, 4).data(), 4);
  return std::endian::native == std::endian::big ? value : __builtin_bswap32(value);
}

// True when count bytes at offset lie inside size bytes. In the subtraction form: offset + count
// could wrap on hostile values. Every read of font bytes is checked by it before it happens.
constexpr bool Fits(std::uint64_t offset, std::uint64_t count, std::uint64_t size) {
  return count <= size && offset <= size - count;
}

}  // namespace fontskim::image
