// The one way to read font bytes: every read is checked against the loaded image before it
// happens, and a read that would reach past the image's last byte answers no value.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

#include "image/font_image.h"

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

// The count bytes at address, when all of them lie inside the loaded image.
inline std::optional<std::span<const unsigned char>> ReadBytes(const FontImage& image,
                                                               Address address,
                                                               std::uint64_t count) {
  if (!image.loaded || image.bytes == nullptr) return std::nullopt;
  const Address first = image.blockAddress[0];
  const auto size = static_cast<std::uint64_t>(image.loadedSize);
  if (address < first) return std::nullopt;
  const std::uint64_t offset = address - first;
  if (!Fits(offset, count, size)) return std::nullopt;
  return std::span<const unsigned char>(image.bytes + offset, count);
}

// How many image bytes lie at and after address; 0 when it lies outside the image.
inline std::uint64_t BytesAvailable(const FontImage& image, Address address) {
  if (!image.loaded || image.bytes == nullptr || address < image.blockAddress[0]) return 0;
  const std::uint64_t offset = address - image.blockAddress[0];
  const auto size = static_cast<std::uint64_t>(image.loadedSize);
  return offset < size ? size - offset : 0;
}

// The bytes from address to the image's end; empty when it lies outside.
inline std::span<const unsigned char> RestOfImage(const FontImage& image, Address address) {
  return ReadBytes(image, address, BytesAvailable(image, address))
      .value_or(std::span<const unsigned char>{});
}

inline std::optional<std::uint8_t> ReadU8(const FontImage& image, Address address) {
  auto bytes = ReadBytes(image, address, 1);
  if (!bytes) return std::nullopt;
  return (*bytes)[0];
}

inline std::optional<std::uint16_t> ReadU16(const FontImage& image, Address address) {
  auto bytes = ReadBytes(image, address, 2);
  if (!bytes) return std::nullopt;
  return BigEndian16(*bytes, 0);
}

inline std::optional<std::uint32_t> ReadU32(const FontImage& image, Address address) {
  auto bytes = ReadBytes(image, address, 4);
  if (!bytes) return std::nullopt;
  return BigEndian32(*bytes, 0);
}

}  // namespace fontskim::image
