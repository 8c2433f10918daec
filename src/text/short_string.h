// A byte string of 0 to 255 characters: every text the program builds, stores or compares.
// Longer data is cut at 255 characters.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace fontskim::text {

class ShortString {
 public:
  static constexpr std::size_t kMaxLength = 255;

  // The characters past the length are never read, so nothing fills them: a user-provided
  // constructor keeps even a value-initialised ShortString from zeroing all 255.
  ShortString() {}
  explicit ShortString(std::string_view text) { Append(text); }
  ShortString(const ShortString& other) : length_(other.length_) {
    std::memcpy(chars_.data(), other.chars_.data(), length_);
  }
  ShortString& operator=(const ShortString& other) {
    if (this != &other) {
      length_ = other.length_;
      std::memcpy(chars_.data(), other.chars_.data(), length_);
    }
    return *this;
  }

  void Append(std::string_view text);
  void Append(char c) { Append(std::string_view(&c, 1)); }
  void Clear() { length_ = 0; }
  // Removes the first count characters (all of them when there are fewer).
  void DropFront(std::size_t count);

  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  char& operator[](std::size_t i) { return chars_[i]; }
  std::string_view view() const { return {chars_.data(), length_}; }
  friend bool operator==(const ShortString& a, std::string_view b) { return a.view() == b; }

 private:
  std::array<char, kMaxLength> chars_;  // only the first length_ are written
  std::uint8_t length_ = 0;
};

}  // namespace fontskim::text
